// A página no Chromium contra o kaldro-web verdadeiro: análise de uma pasta,
// tabela de documentos, fichas dos produtos com os limiares e o cálculo.
"use strict";
const { test, before } = require("node:test");
const assert = require("node:assert/strict");
const path = require("node:path");
const a = require("./apoio.js");

const amb = a.montarAmbiente("kaldro-pagina-");
let raiz, fds, servico, browser, sessao, pagina;
before(async () => ({ raiz, fds, servico, browser, sessao, pagina } = await amb.montar()));

const ficha = (ficheiro) => a.ficha(pagina, ficheiro);
const textos = (seletor) => pagina.locator(seletor).allInnerTexts();
const caixaLimiar = (ficheiro) => ficha(ficheiro).locator(".limiar-caixa");

async function indicarQuantidade(ficheiro, quantidade, unidade) {
  await ficha(ficheiro).locator('select[data-acao="unidade"]').selectOption(unidade);
  await ficha(ficheiro).locator('input[data-acao="quantidade"]').fill(String(quantidade));
}

test("funções da página: tempos, números pt-PT, escape, tonelagem e limiares", async () => {
  const r = await pagina.evaluate(async () => {
    const at = (codigo, qInf, qSup, ativa = true) => ({ codigo, qInf, qSup, ativa });
    const linha = (extra) => Object.assign({ unidade: "l", quantidade: 2000, densidade: null, densidadeManual: null }, extra);
    return {
      fmtSeg: [59.4, 59.6, 125, 0].map(fmtSeg),
      num: [null, undefined, "12", NaN, 1234.5678, 0.1 + 0.2, 12345.6, 1.5, 2].map((v) => num(v)),
      num2: num(33.333, 2),
      esc: [esc('<a href="x">&</a>'), esc(null), esc(undefined), esc(0)],
      tipoDoc: [tipoDoc({ tipoDocumento: "FDS" }), tipoDoc({ tipoDocumento: "Outro" }), tipoDoc({})],
      qtdTon: [
        qtdTon(linha({ densidade: 0.79 })),
        qtdTon(linha({})),
        qtdTon(linha({ densidade: 0.79, densidadeManual: 0 })),
        qtdTon(linha({ densidade: 0.79, densidadeManual: 1.2 })),
        qtdTon(linha({ unidade: "kg", quantidade: 5, densidade: 0.79 })),
        qtdTon(linha({ unidade: "t" })),
        qtdTon(linha({ quantidade: -3 })),
      ],
      // O tipo de letra da marca vem embutido na página e é um WOFF2 válido.
      sora: await document.fonts.load("700 26px Sora").then((fs) => fs.map((f) => f.status)),
      limiares: [
        limiaresAplicaveis({ classificacao: { atribuicoes: [at("H2", 50, 200), at("P5c", 5000, 50000)] } }),
        limiaresAplicaveis({ classificacao: { atribuicoes: [at("H2", 50, 200), at("H3", 50, 150)] } }),
        limiaresAplicaveis({ classificacao: { atribuicoes: [at("P5c", 5000, 50000)],
          parte2: [{ numero: "34a", qInf: 2500, qSup: 25000, ativa: true }, { numero: "22", qInf: 500, qSup: 5000, ativa: true },
            { numero: "10", qInf: 10, qSup: 25, ativa: false }] } }),
        limiaresAplicaveis({ classificacao: { atribuicoes: [at("P5c", 5000, 50000, false)], parte2: null } }),
      ],
    };
  });
  assert.deepEqual(r.sora, ["loaded"]);
  assert.deepEqual(r.fmtSeg, ["59 s", "1 min 0 s", "2 min 5 s", "0 s"]);
  assert.deepEqual(r.num.map((t) => t.replace(/\s/g, " ")), ["—", "—", "—", "—", "1234,568", "0,3", "12 345,6", "1,5", "2"]);
  assert.equal(r.num2, "33,33");
  assert.deepEqual(r.esc, ["&lt;a href=&quot;x&quot;&gt;&amp;&lt;/a&gt;", "", "", "0"]);
  assert.deepEqual(r.tipoDoc, ["FDS", "Outro", "Outro"]);
  assert.deepEqual(r.qtdTon.map((q) => Math.round(q * 1e9) / 1e9), [1.58, 2, 1.58, 2.4, 0.005, 0, 0]);
  assert.deepEqual(r.limiares, [
    { qInf: 50, qSup: 200, origem: "categorias H2 e P5c da parte 1, conta o limiar mais baixo" },
    // O menor Qinf e o menor Qsup, cada um por si, como no serviço.
    { qInf: 50, qSup: 150, origem: "categorias H2 e H3 da parte 1, conta o limiar mais baixo" },
    { qInf: 500, qSup: 5000, origem: "entrada 22 da parte 2 (substância designada)" },
    null,
  ]);
});

test("limiares da ficha iguais aos do serviço para todos os pares e ternos de categorias da parte 1", async () => {
  const r = await pagina.evaluate(async () => {
    const cats = CONFIG.parte1;
    const combinacoes = [];
    for (const x of cats) for (const y of cats) if (x !== y) combinacoes.push([x, y]);
    for (let i = 0; i < cats.length; i++) for (let j = 0; j < cats.length; j++) for (let k = 0; k < cats.length; k++) {
      if (i !== j && j !== k && i !== k) combinacoes.push([cats[i], cats[j], cats[k]]);
    }
    const produtos = combinacoes.map((cs, n) => ({
      ficheiro: n + ".pdf", nomeComercial: String(n), tipoDocumento: "FDS", incluir: true, unidade: "ton", quantidade: 1,
      classificacao: { ehSeveso: true, parte2: null, atribuicoes: cs.map((c) => ({
        codigo: c.Codigo, grupo: c.Grupo, descricao: c.Descricao, qInf: c.QInf, qSup: c.QSup, motivo: "", ativa: true })) },
    }));
    const servidor = await api("/api/simular", { pasta: "", produtos });
    const diferentes = [];
    servidor.resultado.itens.forEach((it, n) => {
      const l = limiaresAplicaveis(produtos[n]);
      if (l.qInf !== it.qInfAplicavel || l.qSup !== it.qSupAplicavel) {
        diferentes.push(combinacoes[n].map((c) => c.Codigo).join("+") + ": página " + l.qInf + "/" + l.qSup +
          ", serviço " + it.qInfAplicavel + "/" + it.qSupAplicavel);
      }
    });
    return { n: produtos.length, itens: servidor.resultado.itens.length, diferentes };
  });
  assert.equal(r.n, 21 * 20 + 21 * 20 * 19);
  assert.equal(r.itens, r.n);
  assert.deepEqual(r.diferentes, []);
});

test("números à portuguesa: aceites, recusados e a densidade fora do intervalo", async () => {
  const r = await pagina.evaluate(() => ({
    aceites: ["0,845", "1,5", "40.000", "1 000,5", "1.000,5", "1\u00a0000", "12", " 7 ", "1.234.567,25", "0,1", ""]
      .map((t) => [t, lerNumeroPT(t)]),
    recusados: ["1.5", "0.845", "1,5,3", "1.000 000", "1.00", ",5", "1,", "1e3", "abc", "12 34", "-3", "1 000.5"]
      .map((t) => [t, lerNumeroPT(t).erro || null]),
    densidades: ["0", "0,0", "23", "23,01", "1.050", "22,6"].map((t) => [t, lerDensidadePT(t)]),
    campo: [0.845, 1.5, 40000, 2, 1e-7, 1234567.25, 999, 1000].map(numCampo),
    // O que a página escreve num campo volta a ler-se igual.
    idaEVolta: [40000, 1234567.25, 0.845, 1e-7, 0, 1000.5].map((v) => lerNumeroPT(numCampo(v)).valor),
  }));
  assert.deepEqual(r.aceites, [["0,845", { valor: 0.845 }], ["1,5", { valor: 1.5 }], ["40.000", { valor: 40000 }],
    ["1 000,5", { valor: 1000.5 }], ["1.000,5", { valor: 1000.5 }], ["1\u00a0000", { valor: 1000 }], ["12", { valor: 12 }],
    [" 7 ", { valor: 7 }], ["1.234.567,25", { valor: 1234567.25 }], ["0,1", { valor: 0.1 }], ["", { valor: null }]]);
  for (const [texto, erro] of r.recusados) {
    assert.ok(erro, "devia ser recusado: " + texto);
    assert.equal(erro, texto === "-3" ? "O valor não pode ser negativo." :
      "Número não reconhecido: use a vírgula nas casas decimais (0,845) e o ponto ou o espaço só para separar milhares (40.000 ou 1 000,5).");
  }
  const foraDoIntervalo = { erro: "Densidade fora do intervalo: indique um valor maior que 0 e até 23 g/cm³ (nenhum material conhecido é mais denso)." };
  assert.deepEqual(r.densidades, [["0", foraDoIntervalo], ["0,0", foraDoIntervalo], ["23", { valor: 23 }],
    ["23,01", foraDoIntervalo], ["1.050", foraDoIntervalo], ["22,6", { valor: 22.6 }]]);
  assert.deepEqual(r.campo, ["0,845", "1,5", "40.000", "2", "0,0000001", "1.234.567,25", "999", "1.000"]);
  assert.deepEqual(r.idaEVolta, [40000, 1234567.25, 0.845, 1e-7, 0, 1000.5]);
});

test("análise da pasta: progresso, falha de leitura, estado e fichas com as Seveso primeiro", async () => {
  assert.equal(await pagina.title(), "KALDRO");
  assert.match(await pagina.locator("#linhaProduto").innerText(), /^KALDRO v1\.5\.0$/);

  await a.analisarPasta(pagina, fds);

  assert.match(await pagina.locator("#textoProgresso").innerText(),
    /^7\/7 \(100 %\) — 6 bem sucedidos, 1 falhado · concluído em (\d+ min )?\d+ s$/);
  assert.equal(await pagina.locator("#barra").getAttribute("aria-valuenow"), "100");
  assert.match(await pagina.locator("#estado").innerText(),
    /^7 documentos analisados em (\d+ min )?\d+ s — 5 são FDS \(2 outros\) · 4 com classificação Seveso · 1 por resolver \(lista acima\)$/);

  const falhas = await pagina.locator("#falhas").innerText();
  assert.match(falhas, /^Ficheiros com falha de leitura \(1\):\n• danificado\.pdf — \S/);

  // Seveso primeiro, depois por nome comercial; o que não é FDS não tem ficha.
  assert.deepEqual(await textos("#produtos article .nome"),
    ["Biocida Aqua 10", "Diluente X-200", "Metanol Técnico", "Tinta Azul Industrial", "Sabão Neutro"]);
  assert.match(await pagina.locator("#titulo2").textContent(),
    /^2 · Produtos identificados — 4 SEVESO de 5 produtos químicos · confirmar classificação e indicar quantidades máximas$/);
  assert.equal(await ficha("sabao_neutro.pdf").locator(".prod-cab .badge").innerText(), "não Seveso");
  assert.match(await ficha("sabao_neutro.pdf").getAttribute("class"), /fraco/);

  await a.capturar(pagina, "pasta-analisada");
  await pagina.setViewportSize({ width: 1024, height: 800 });
  await a.capturar(pagina, "pasta-analisada-1024");
  await pagina.setViewportSize({ width: 1280, height: 900 });
});

test("tabela de documentos: filtro e ordenação por nome e por tipo", async () => {
  const nomes = () => textos("#tabelaDocs tbody td:first-child");
  const limpo = (xs) => xs.map((x) => x.replace(/^📄 /, ""));

  assert.equal(await pagina.locator("#tituloDocs").innerText(), "Documentos analisados — 5 de 7 são FDS · 2 outros");
  assert.deepEqual(limpo(await nomes()), ["biocida_aqua.pdf", "danificado.pdf", "diluente_x200.pdf",
    "metanol_tecnico.pdf", "relatorio_manutencao.pdf", "sabao_neutro.pdf", "tinta_azul.pdf"]);
  const ligacao = pagina.locator("#tabelaDocs tbody a").first();
  assert.equal(await ligacao.getAttribute("href"),
    "/api/fds?pasta=" + encodeURIComponent(fds) + "&ficheiro=biocida_aqua.pdf");
  assert.equal(await ligacao.getAttribute("target"), "_blank");

  await pagina.selectOption("#filtroDocs", "Outro");
  assert.deepEqual(limpo(await nomes()), ["danificado.pdf", "relatorio_manutencao.pdf"]);
  // O ficheiro que falhou não tem tipo: conta como "Outro", e os indícios dizem porquê.
  const linhaFalha = pagina.locator("#tabelaDocs tbody tr").first();
  assert.equal(await linhaFalha.locator("td").nth(1).innerText(), "Outro");
  assert.equal(await linhaFalha.locator("td").nth(2).innerText(),
    "documento não lido — PDF danificado — a estrutura do documento não pôde ser lida");
  await pagina.selectOption("#filtroDocs", "FDS");
  assert.equal((await nomes()).length, 5);
  // A identidade de cada ficha e o que a faz ser pedida de novo: nenhuma destas diz a data da revisão.
  const biocida = pagina.locator("#tabelaDocs tbody tr", { hasText: "biocida_aqua.pdf" });
  assert.equal(await biocida.locator("td").nth(4).innerText(), "");
  assert.match(await biocida.locator("td").nth(5).innerText(), /^Química Exemplo, Lda\.\s*p\. 1$/);
  assert.equal((await biocida.locator("td").nth(6).innerText()).trim(), "⚠ sem data de revisão");
  assert.ok(await pagina.locator("#cartaoPedidos").isVisible());
  // O PDF danificado pede-se também, sem fornecedor que o diga.
  assert.equal(await pagina.locator("#tituloPedidos").innerText(), "Fichas a pedir de novo — 6 fichas de 2 fornecedores");
  assert.deepEqual(await pagina.locator("#listaPedidos h3").allInnerTexts(),
    ["Química Exemplo, Lda.", "Fornecedor não identificado na ficha"]);
  assert.match(await pagina.locator("#listaPedidos li", { hasText: "danificado.pdf" }).innerText(), /: ilegível: PDF danificado/);
  await pagina.selectOption("#filtroDocs", "");

  // Duas vezes no tipo: descendente, "Outro" primeiro e empates por nome descendente.
  await pagina.click('#tabelaDocs button[data-coluna="tipo"]');
  assert.equal(await pagina.locator('#tabelaDocs button[data-coluna="tipo"]').innerText(), "Tipo ▲");
  await pagina.keyboard.press("Enter");
  assert.equal(await pagina.locator('#tabelaDocs button[data-coluna="tipo"]').innerText(), "Tipo ▼");
  assert.equal(await pagina.locator('#tabelaDocs button[data-coluna="nome"]').innerText(), "Documento");
  assert.deepEqual(limpo(await nomes()), ["relatorio_manutencao.pdf", "danificado.pdf", "tinta_azul.pdf",
    "sabao_neutro.pdf", "metanol_tecnico.pdf", "diluente_x200.pdf", "biocida_aqua.pdf"]);

  await pagina.click('#tabelaDocs button[data-coluna="nome"]');
  assert.equal(limpo(await nomes())[0], "biocida_aqua.pdf");
});

test("ficha: precedência da parte 2, origem dos limiares e as linhas da caixa de limiares", async () => {
  // Metanol: P5c com a entrada 22 ativa; os limiares da parte 1 ficam riscados.
  const metanol = ficha("metanol_tecnico.pdf");
  const riscados = metanol.locator(".cat .badge.limiar.riscado");
  assert.ok(await riscados.count() >= 1);
  assert.equal(await riscados.first().getAttribute("title"),
    "Limiar não aplicável: prevalecem os limiares da parte 2 (n.º 2 do Anexo I)");
  assert.match(await caixaLimiar("metanol_tecnico.pdf").innerText(),
    /^Limiares aplicáveis — entrada 22 da parte 2 \(substância designada\) · Qinf 500 t · Qsup 5000 t · 2 % do limiar inferior = 10 t\n/);
  assert.match(await caixaLimiar("metanol_tecnico.pdf").innerText(),
    /Indique a quantidade máxima para ver a situação face aos limiares\.$/);
  // Os números que levaram à proposta aparecem realçados.
  assert.ok((await metanol.locator("b.gatilho").allInnerTexts()).includes("67-56-1"));
  assert.ok((await metanol.locator("b.gatilho").allInnerTexts()).includes("H331"));

  // 2000 l à densidade extraída 0,79 g/cm³ = 1,58 t: abaixo de 2 % de 500 t.
  await indicarQuantidade("metanol_tecnico.pdf", 2000, "l");
  assert.match(await caixaLimiar("metanol_tecnico.pdf").innerText(),
    /⬛ 1,58 t ≤ 2 % do limiar — elegível para exclusão pela nota 3/);
  // A densidade escrita pelo utilizador prevalece.
  await metanol.locator('input[data-acao="densidade"]').fill("0,5");
  assert.match(await caixaLimiar("metanol_tecnico.pdf").innerText(), /⬛ 1 t ≤ 2 %/);

  // Diluente: H2 + P5c, vale o menor limiar (H2: 50 / 200 t); sem densidade, 2000 l = 2 t.
  const casos = [
    { q: 2000, u: "l", linha: /⬛ 2 t abaixo do limiar inferior — não excluível \(> 2 %\); conta para a regra da adição \(q\/Qinf = 0,04\)\nFalta a densidade: /, cor: "t-ambar" },
    { q: 1, u: "ton", linha: /⬛ 1 t ≤ 2 % do limiar/, cor: "t-verde" },
    { q: 50, u: "ton", linha: /⬛ 50 t ≥ Qinf — abrangência direta de NÍVEL INFERIOR$/, cor: "t-vermelho" },
    { q: 200000, u: "kg", linha: /⬛ 200 t ≥ Qsup — abrangência direta de NÍVEL SUPERIOR$/, cor: "t-vermelho" },
    // Um 0 escrito é uma quantidade; só o campo vazio pede que se indique.
    { q: 0, u: "ton", linha: /⬛ 0 t — quantidade máxima indicada como zero: não conta para os limiares$/, cor: "t-verde" },
    { q: "", u: "ton", linha: /Indique a quantidade máxima/, cor: "cinza" },
  ];
  for (const c of casos) {
    await indicarQuantidade("diluente_x200.pdf", c.q, c.u);
    const texto = await caixaLimiar("diluente_x200.pdf").innerText();
    assert.match(texto, /^Limiares aplicáveis — categorias H2 e P5c da parte 1, conta o limiar mais baixo · Qinf 50 t · Qsup 200 t · 2 % do limiar inferior = 1 t\n/);
    assert.match(texto, c.linha, JSON.stringify(c));
    assert.equal(await caixaLimiar("diluente_x200.pdf").locator(".l2 > span").getAttribute("class"), c.cor);
  }
  await a.capturar(pagina, "fichas-limiares");
});

// Os textos escritos nos campos de quantidade e densidade da ficha do diluente
// (H2: Qinf 50 t, Qsup 200 t), lidos como um português os lê em qualquer idioma do browser.
async function verificarCamposPT(p) {
  const diluente = p.locator('article[data-ficheiro="diluente_x200.pdf"]');
  const qtd = diluente.locator('input[data-acao="quantidade"]');
  const dens = diluente.locator('input[data-acao="densidade"]');
  const unidade = diluente.locator('select[data-acao="unidade"]');
  const caixa = diluente.locator(".limiar-caixa .l2");
  assert.equal(await qtd.getAttribute("inputmode"), "decimal");
  const casos = [
    { u: "ton", q: "1,5", d: "", linha: /^⬛ 1,5 t abaixo do limiar inferior .*q\/Qinf = 0,03\)$/ },
    { u: "kg", q: "40.000", d: "", linha: /^⬛ 40 t abaixo do limiar inferior/ },
    { u: "ton", q: "1 000,5", d: "", linha: /^⬛ 1000,5 t ≥ Qsup/ },
    { u: "l", q: "1000", d: "0,845", linha: /^⬛ 0,845 t ≤ 2 % do limiar/ },
  ];
  for (const c of casos) {
    await unidade.selectOption(c.u);
    await dens.fill(c.d);
    await qtd.fill(c.q);
    assert.match(await caixa.innerText(), c.linha, JSON.stringify(c));
    assert.equal(await qtd.getAttribute("aria-invalid"), null);
    assert.equal(await qtd.inputValue(), c.q);
  }
  // Uma quantidade que nenhum estabelecimento tem, em toneladas pela unidade da linha:
  // 20 000 000 kg passa, 20 000 000 t não; trocar a unidade volta a ler o campo.
  const erroQtd = diluente.locator("#erro-" + (await qtd.getAttribute("id")));
  await unidade.selectOption("kg");
  await dens.fill("");
  await qtd.fill("20.000.000");
  assert.equal(await qtd.getAttribute("aria-invalid"), null);
  await unidade.selectOption("ton");
  assert.equal(await qtd.getAttribute("aria-invalid"), "true");
  assert.equal(await erroQtd.innerText(),
    "Quantidade acima de 10 000 000 t: nenhum estabelecimento guarda tanto de um produto. Verifique o valor e a unidade.");
  await unidade.selectOption("kg");
  assert.equal(await qtd.getAttribute("aria-invalid"), null);
  assert.ok(await erroQtd.isHidden());
  // Recusados à vista, ao lado do campo; o cálculo espera pela correção.
  await qtd.fill("1.5");
  assert.equal(await qtd.getAttribute("aria-invalid"), "true");
  assert.match(await diluente.locator("#erro-" + (await qtd.getAttribute("id"))).innerText(), /^Número não reconhecido: use a vírgula/);
  await dens.fill("24");
  assert.equal(await diluente.locator("#erro-" + (await dens.getAttribute("id"))).innerText(),
    "Densidade fora do intervalo: indique um valor maior que 0 e até 23 g/cm³ (nenhum material conhecido é mais denso).");
  // Um redesenho das fichas (trocar a categoria do diluente) não apaga o texto recusado.
  await diluente.locator('select[data-acao="alternativa"]').selectOption("P5b");
  assert.equal(await qtd.inputValue(), "1.5");
  assert.equal(await qtd.getAttribute("aria-invalid"), "true");
  let pedidos = 0;
  const contar = (r) => { if (r.url().endsWith("/api/calcular")) pedidos++; };
  p.on("request", contar);
  await p.click("#btnCalcular");
  assert.equal(await p.locator("#avisoCalculo").innerText(),
    "Há 2 campos com valores recusados (assinalados a vermelho nas fichas). Corrija-os antes de continuar.");
  assert.equal(await p.evaluate(() => document.activeElement.dataset.acao), "quantidade");
  p.off("request", contar);
  assert.equal(pedidos, 0);
  await diluente.locator('select[data-acao="alternativa"]').selectOption("P5c");
  await qtd.fill("");
  await dens.fill("");
  await unidade.selectOption("ton");
}

test("campos de números em pt-PT: vírgula decimal, pontos e espaços nos milhares, recusas à vista", async () => {
  await verificarCamposPT(pagina);
  // A densidade extraída aparece com vírgula (seguida da marca da página de onde veio).
  assert.equal(await ficha("tinta_azul.pdf").locator('input[data-acao="densidade"]').inputValue(), "1,2");
  assert.match(await ficha("tinta_azul.pdf").locator("dd").filter({ hasText: "Estado:" }).innerText(), /Densidade: 1,2 g\/cm³p\. 1$/);
});

test("caixa de limiares: um valor recusado nunca entra na conta, e diz-se o que falta", async () => {
  // Diluente: a ficha não dá densidade; 1000 l.
  const diluente = ficha("diluente_x200.pdf");
  const dens = diluente.locator('input[data-acao="densidade"]');
  const qtd = diluente.locator('input[data-acao="quantidade"]');
  await indicarQuantidade("diluente_x200.pdf", 1000, "l");
  const texto = () => caixaLimiar("diluente_x200.pdf").innerText();
  assert.match(await texto(), /⬛ 1 t ≤ 2 % do limiar/);
  assert.match(await texto(), /Falta a densidade: a ficha não a indica, e o volume foi convertido com 1 g\/cm³\. Indique-a no campo «Densidade»\.$/);
  // "845" (queria 0,845) é recusado: nem 845 × 1000 l, nem a conta sem densidade.
  await dens.fill("845");
  assert.match(await texto(), /\nDensidade recusada — corrija-a \(ou apague-a\) para ver a situação face aos limiares\.$/);
  assert.doesNotMatch(await texto(), /⬛|845 t|Falta a densidade/);
  await dens.fill("0,845");
  assert.match(await texto(), /⬛ 0,845 t ≤ 2 % do limiar/);
  assert.doesNotMatch(await texto(), /Falta a densidade/);
  // Uma quantidade recusada também não: a caixa não mostra a tonelagem anterior.
  await qtd.fill("1.5");
  assert.match(await texto(), /\nQuantidade recusada — corrija-a para ver a situação face aos limiares\.$/);
  assert.doesNotMatch(await texto(), /⬛/);
  await qtd.fill("");
  await dens.fill("");
  await diluente.locator('select[data-acao="unidade"]').selectOption("ton");
  // Palavras de quem avalia, não de quem programa.
  assert.doesNotMatch(await pagina.locator("body").innerText(), /sem API|vale o menor limiar|Parte 1 —/);
});

test("campos de números num Chromium em inglês (en-US): o mesmo texto, o mesmo valor", async () => {
  const ingles = await a.abrirBrowser(raiz, "en-US");
  try {
    const s = await a.novaPagina(ingles, servico.base);
    assert.equal(await s.pagina.evaluate(() => navigator.language), "en-US");
    await a.analisarPasta(s.pagina, fds);
    await verificarCamposPT(s.pagina);
    assert.deepEqual(s.errosJS, []);
  } finally {
    await ingles.close();
  }
});

test("trocar P5c por P5a e desmarcar a única categoria", async () => {
  const tinta = ficha("tinta_azul.pdf");
  const ordem = await textos("#produtos article .nome");
  const alternativa = tinta.locator('select[data-acao="alternativa"]');
  assert.equal(await alternativa.inputValue(), "P5c");
  assert.match(await tinta.locator(".cat").first().innerText(), /Qinf 5000 t · Qsup 50\s000 t/);

  await alternativa.focus();
  await alternativa.selectOption("P5a");
  const linha = tinta.locator(".cat").first();
  assert.match(await linha.innerText(), /Líquidos inflamáveis cat\. 1; cat\. 2\/3 mantidos acima do ponto de ebulição/);
  assert.match(await linha.innerText(), /Qinf 10 t · Qsup 50 t/);
  assert.match(await linha.locator(".motivo").innerText(), /^H226 .* \[manual\]$/);
  assert.match(await caixaLimiar("tinta_azul.pdf").innerText(), /— categoria P5a da parte 1 · Qinf 10 t · Qsup 50 t/);
  // O foco volta ao controlo depois de a ficha ser redesenhada.
  assert.equal(await pagina.evaluate(() => document.activeElement.dataset.acao), "alternativa");

  await tinta.locator('select[data-acao="alternativa"]').selectOption("P5b");
  const motivo = await tinta.locator(".cat .motivo").first().innerText();
  assert.equal(motivo.split("[manual]").length, 2, motivo);
  assert.match(await caixaLimiar("tinta_azul.pdf").innerText(), /— categoria P5b da parte 1 · Qinf 50 t · Qsup 200 t/);

  await tinta.locator('input[data-acao="categoria"]').uncheck();
  assert.equal(await tinta.locator(".prod-cab .badge").innerText(), "não Seveso");
  assert.equal(await caixaLimiar("tinta_azul.pdf").innerText(), "Sem categorias ativas — o produto não entra no cálculo.");
  assert.match(await pagina.locator("#titulo2").textContent(), /— 3 SEVESO de 5 produtos/);
  assert.deepEqual(await textos("#produtos article .nome"), ordem);
});

test("cálculo: nível, somas, detalhe e obrigações agrupadas", async () => {
  await indicarQuantidade("metanol_tecnico.pdf", 600, "ton");
  await indicarQuantidade("diluente_x200.pdf", 20, "ton");
  // O passo 3 já está à vista desde a análise da pasta: espera-se pelo resultado
  // novo com o girador escondido.
  await a.calcularEEsperar(pagina);

  // Um produto Seveso sem quantidade: o nível inferior é o que se sabe, em cor neutra.
  assert.equal(await pagina.locator("#veredicto").innerText(), "Avaliação incompleta: 1 produto Seveso sem quantidade, 1 ficha por ler");
  assert.match(await pagina.locator("#veredicto").getAttribute("class"), /v-neutro/);
  assert.match(await pagina.locator("#nivelConhecido").innerText(), /«Nível inferior»/);

  // H: 600/500 (metanol, parte 2 com H2/H3) + 20/50 (diluente, H2) = 1,6; Σ q/Qsup = 0,12 + 0,1.
  const somas = await pagina.locator("#tabelaSomas tbody tr").evaluateAll((trs) =>
    trs.map((tr) => [...tr.cells].map((c) => c.innerText)));
  assert.deepEqual(somas[0], ["Saúde (H1–H3)", "1,6", "0,22", "≥ 1 — nível inferior"]);
  // P: o metanol conta com os limiares da parte 2 também no grupo físico (P5c).
  assert.deepEqual(somas[1], ["Físicos (P1–P8)", "1,204", "0,12", "≥ 1 — nível inferior"]);
  assert.deepEqual(somas[2], ["Ambiente (E1–E2)", "0", "0", "< 1"]);

  assert.match(await pagina.locator("#motivos").innerText(), /Excedência direta do limiar inferior: Metanol Técnico/);
  const itens = await pagina.locator("#tabelaItens tbody tr").evaluateAll((trs) =>
    trs.map((tr) => [...tr.cells].map((c) => c.innerText)));
  const metanol = itens.find((l) => l[0] === "Metanol Técnico");
  assert.deepEqual(metanol.slice(0, 8), ["Metanol Técnico", "600", "Parte 2 (entrada 22)", "500", "5000", "Sim", "Não", "1,2 · 1,2 · —"]);
  // O biocida entra sem quantidade e o resultado avisa disso.
  assert.match(await pagina.locator("#notasResultado").innerText(), /Biocida Aqua 10: quantidade não preenchida/);

  const grupos = await textos("#obrigacoes h4");
  assert.deepEqual(grupos, ["Gerais (ambos os níveis)", "Específicas — nível inferior", "Em caso de acidente grave (artigo 28.º)"]);
  assert.equal(await pagina.locator("#obrigacoes li").count(), 13);
  assert.deepEqual(await pagina.locator("#obrigacoes button[data-modelo]").evaluateAll((bs) => bs.map((b) => b.dataset.modelo)),
    ["comunicacao", "ppag", "peis", "acidente"]);
  assert.equal(await pagina.locator('#obrigacoes button[data-modelo="acidente"]').innerText(), "📄 Guia de Relatório de Acidente");
  assert.equal(await pagina.locator("#btnFormulario").innerText(), "📋 Formulário de Comunicação à APA");
  await a.capturar(pagina, "resultado");
});

test("pasta inexistente: o texto do serviço na caixa de estado, em estilo de erro", async () => {
  const inexistente = path.join(raiz, "não existe");
  await pagina.fill("#pasta", inexistente);
  await pagina.click("#btnAnalisar");
  await pagina.waitForFunction(() => !document.getElementById("estado").hidden && !document.getElementById("btnAnalisar").disabled);
  assert.equal(await pagina.locator("#estado").innerText(), "Pasta não encontrada: " + inexistente);
  assert.match(await pagina.locator("#estado").getAttribute("class"), /\berro\b/);
  // A análise anterior continua à vista.
  assert.equal(await ficha("metanol_tecnico.pdf").count(), 1);
  await pagina.fill("#pasta", fds);
});

test("Escolher pasta… sem seletor disponível: a página diz em português que o caminho se escreve", async () => {
  const n = sessao.alertas.length;
  await pagina.click("#btnEscolher");
  await pagina.waitForFunction(() => document.getElementById("btnEscolher").textContent === "Escolher pasta…" &&
    !document.getElementById("btnEscolher").disabled);
  assert.equal(sessao.alertas.length, n);
  assert.equal(await pagina.locator("#estado").innerText(), "Não foi possível abrir o seletor de pastas neste " +
    "computador. Escreva ou cole o caminho da pasta no campo «Caminho da pasta» e carregue em «Analisar FDS».");
  assert.match(await pagina.locator("#estado").getAttribute("class"), /\berro\b/);
  assert.equal(await pagina.evaluate(() => document.activeElement.id), "pasta");
  assert.equal(await pagina.inputValue("#pasta"), fds);
});

test("a pasta escolhida no seletor é analisada logo; um pedido que falha deixa uma linha de substituição", async () => {
  await pagina.route("**/api/escolher-pasta", (rota) =>
    rota.fulfill({ contentType: "application/json", body: JSON.stringify({ pasta: fds }) }));
  let durante = null;
  await pagina.route("**/api/analisar", async (rota) => {
    const corpo = rota.request().postDataJSON();
    if (corpo.ficheiro === "sabao_neutro.pdf") {
      // Enquanto a análise corre, as fichas antigas não ficam à mão para editar ou calcular.
      durante = await pagina.evaluate(() => ({
        passo2: document.getElementById("passo2").hidden,
        fichas: document.querySelectorAll("#produtos article").length,
        analisar: document.getElementById("btnAnalisar").disabled,
      }));
      await rota.fulfill({ status: 500, contentType: "text/plain; charset=utf-8", body: "erro interno\n" });
    } else {
      await rota.fallback();
    }
  });
  await pagina.fill("#pasta", "");
  await pagina.click("#btnEscolher");
  await pagina.waitForFunction(() => !document.getElementById("estado").hidden &&
    !document.getElementById("btnAnalisar").disabled && document.getElementById("pasta").value !== "");
  await pagina.unroute("**/api/analisar");
  await pagina.unroute("**/api/escolher-pasta");
  assert.equal(await pagina.inputValue("#pasta"), fds);
  assert.deepEqual(durante, { passo2: true, fichas: 0, analisar: true });

  assert.match(await pagina.locator("#textoProgresso").innerText(), /— 5 bem sucedidos, 2 falhados · concluído em/);
  assert.match(await pagina.locator("#falhas").innerText(), /• sabao_neutro\.pdf — falha no pedido: erro interno/);
  assert.equal(await ficha("sabao_neutro.pdf").count(), 0);
  await pagina.selectOption("#filtroDocs", "Outro");
  const nomes = await textos("#tabelaDocs tbody td:first-child");
  assert.ok(nomes.includes("📄 sabao_neutro.pdf"), nomes.join());
  await pagina.selectOption("#filtroDocs", "");
});

test("valores repostos ao analisar de novo: números à portuguesa, e um 0 escrito continua 0", async () => {
  const qtd = (ficheiro) => ficha(ficheiro).locator('input[data-acao="quantidade"]');
  await indicarQuantidade("diluente_x200.pdf", "40.000", "kg");
  await indicarQuantidade("biocida_aqua.pdf", "0", "ton");
  await a.calcularEEsperar(pagina);  // guarda as escolhas na sessão da pasta
  await a.analisarPasta(pagina, fds);
  assert.equal(await qtd("diluente_x200.pdf").inputValue(), "40.000");
  assert.equal(await qtd("biocida_aqua.pdf").inputValue(), "0");
  assert.match(await caixaLimiar("biocida_aqua.pdf").innerText(), /⬛ 0 t — quantidade máxima indicada como zero/);
  await a.calcularEEsperar(pagina);
  // O 0 escrito é uma quantidade: nem ponto «sem quantidade» nem nota «não preenchida».
  assert.doesNotMatch(await pagina.locator("#resultado").innerText(), /Biocida Aqua 10(»: produto Seveso sem quantidade|: quantidade não preenchida)/);
  // Apagado, volta a ser uma quantidade por indicar.
  await qtd("biocida_aqua.pdf").fill("");
  await a.calcularEEsperar(pagina);
  assert.match(await pagina.locator("#pontos").innerText(), /«Biocida Aqua 10»: produto Seveso sem quantidade/);
  await qtd("diluente_x200.pdf").fill("");
});

test("progresso: enquanto uma ficha ainda se lê (como por OCR), nunca «restante ≈ 0 s»", async () => {
  let soltar;
  const presa = new Promise((r) => (soltar = r));
  await pagina.route("**/api/analisar", async (rota) => {
    if (rota.request().postDataJSON().ficheiro === "tinta_azul.pdf") await presa;
    await rota.fallback();
  });
  await pagina.fill("#pasta", fds);
  await pagina.click("#btnAnalisar");
  // As outras seis acabam em centésimas de segundo; a presa fica em curso.
  await pagina.waitForFunction(() => /^6\/7 /.test(document.getElementById("textoProgresso").textContent));
  await pagina.waitForTimeout(2500);
  const durante = await pagina.locator("#textoProgresso").innerText();
  soltar();
  await pagina.waitForFunction(() => !document.getElementById("btnAnalisar").disabled);
  await pagina.unroute("**/api/analisar");
  assert.match(durante, /— a processar: tinta_azul\.pdf · decorrido \d+ s · restante: a estimar…$/);
  assert.match(await pagina.locator("#textoProgresso").innerText(), /^7\/7 \(100 %\)/);
});

test("PDF protegido por palavra-passe: a razão em português na lista de falhas e nos indícios", async () => {
  const { fds: protegida } = a.criarPastaFichas("kaldro-protegida-", "protegido");
  try {
    await a.analisarPasta(pagina, protegida);
    const falhas = await pagina.locator("#falhas").innerText();
    assert.match(falhas, /• protegido\.pdf — PDF protegido por palavra-passe: peça ao fornecedor uma cópia sem proteção$/m);
    const linha = pagina.locator("#tabelaDocs tbody tr", { hasText: "protegido.pdf" });
    assert.equal(await linha.locator("td").nth(2).innerText(),
      "documento não lido — PDF protegido por palavra-passe: peça ao fornecedor uma cópia sem proteção");
    // Nada do que o pdftotext escreve (em inglês) chega à página.
    const tudo = await pagina.locator("main").innerText();
    assert.doesNotMatch(tudo, /pdftotext|Incorrect password|Syntax Error|Command Line/);
  } finally {
    a.removerPasta(path.dirname(protegida));
  }
});

test("a página só fala com a sua própria origem e não tem erros de script", () => {
  assert.ok(sessao.pedidos.length > 10);
  assert.deepEqual(a.pedidosAlheios(sessao.pedidos, servico.base), []);
  assert.deepEqual(sessao.errosJS, []);
  assert.deepEqual(sessao.alertas, []);
});
