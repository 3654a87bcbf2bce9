// O percurso inteiro de um utilizador novo no Chromium, contra o kaldro-web verdadeiro:
// pasta de fichas, análise, quantidades, cálculo, exportação, formulário da APA e os
// sete modelos Word, com capturas de cada passo.
"use strict";
const { test, before } = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const a = require("./apoio.js");

const amb = a.montarAmbiente("kaldro-percurso-");
let raiz, fds, servico, browser, sessao, pagina;
before(async () => ({ raiz, fds, servico, browser, sessao, pagina } = await amb.montar()));

const ficha = (ficheiro) => a.ficha(pagina, ficheiro);
const NOMES_MODELOS = {
  comunicacao: "Comunicacao_art14_pre-preenchida.docx",
  ppag: "PPAG_art16_pre-preenchida.docx",
  pei: "Plano_Emergencia_Interno_art22.docx",
  peis: "Plano_Emergencia_Interno_Simplificado_art23.docx",
  rs: "Relatorio_Seguranca_art17_estrutura.docx",
  acidente: "Guia_Relatorio_Acidente_art28_pre-preenchido.docx",
  "pedido-fds": "Pedido_FDS_atualizada_fornecedores.docx",
};



test("modelo e formulário pedidos antes de qualquer cálculo mostram o texto do serviço", async () => {
  const casos = [
    { url: "/api/modelo?tipo=pei&pasta=", texto: "Sessão não encontrada — analise as FDS e calcule a abrangência antes de gerar os modelos." },
    { url: "/api/formulario-apa?pasta=", texto: "Sessão não encontrada — analise as FDS e calcule a abrangência antes de gerar o formulário." },
  ];
  const outra = await browser.newPage();
  for (const c of casos) {
    const resposta = await outra.goto(servico.base + c.url + encodeURIComponent(fds));
    assert.equal(resposta.status(), 400);
    assert.equal((await outra.locator("body").innerText()).trim(), c.texto);
  }
  await a.capturar(outra, "percurso-0-sem-sessao");
  await outra.close();
});

test("análise da pasta e quantidades em dois produtos", async () => {
  await a.analisarPasta(pagina, fds);
  assert.match(await pagina.locator("#estado").innerText(), /^7 documentos analisados em .* 4 com classificação Seveso/);
  await a.capturar(pagina, "percurso-1-analise");

  const metanol = ficha("metanol_tecnico.pdf");
  await metanol.locator('select[data-acao="armazenagem"]').selectOption("Reservatório atmosférico");
  await metanol.locator('input[data-acao="quantidade"]').fill("600");
  const diluente = ficha("diluente_x200.pdf");
  await diluente.locator('select[data-acao="unidade"]').selectOption("l");
  await diluente.locator('input[data-acao="quantidade"]').fill("20000");
  await diluente.locator('input[data-acao="densidade"]').fill("0,87");
  await diluente.locator('textarea[data-acao="notas"]').fill("Tanque T-3 do parque de solventes");
  assert.match(await diluente.locator(".limiar-caixa").innerText(), /⬛ 17,4 t abaixo do limiar inferior/);
});

test("cálculo: nível inferior e botões dos modelos das obrigações", async () => {
  await a.calcularEEsperar(pagina);
  assert.equal(await pagina.locator("#veredicto").innerText(), "Avaliação incompleta: 2 produtos Seveso sem quantidade, 1 ficha por ler");
  assert.match(await pagina.locator("#nivelConhecido").innerText(), /«Nível inferior»/);
  const detalhe = await pagina.locator("#tabelaItens").innerText();
  assert.match(detalhe, /Diluente X-200\t17,4\t/);
  // As notas escritas na ficha chegam à coluna das notas do resultado (e ao Excel, mais abaixo).
  const linhaDiluente = pagina.locator("#tabelaItens tbody tr", { hasText: "Diluente X-200" });
  assert.equal(await linhaDiluente.locator(".nota-utilizador").innerText(), "Nota: Tanque T-3 do parque de solventes");
  assert.equal(await pagina.locator("#tabelaItens .nota-utilizador").count(), 1);
  assert.deepEqual(await pagina.locator("#obrigacoes button[data-modelo]").evaluateAll((bs) => bs.map((b) => b.dataset.modelo)),
    ["comunicacao", "ppag", "peis", "acidente"]);
  // Só as obrigações com modelo têm botão.
  const semBotao = await pagina.locator("#obrigacoes li:not(:has(button))").count();
  assert.equal(semBotao, 13 - 4);
  const acidente = pagina.locator('#obrigacoes button[data-modelo="acidente"]');
  assert.equal(await acidente.getAttribute("title"),
    "Modelo Word segundo o guia oficial da APA, com o estabelecimento e o inventário pré-preenchidos");
  assert.equal(await pagina.locator('#obrigacoes button[data-modelo="ppag"]').innerText(), "📄 Descarregar modelo (Word)");
  await a.capturar(pagina, "percurso-2-resultado");

  // O cálculo guardou a sessão da pasta com as escolhas da página.
  const guardada = JSON.parse(fs.readFileSync(path.join(fds, "kaldro_sessao.json"), "utf8"));
  const diluente = guardada.find((p) => p.ficheiro === "diluente_x200.pdf");
  assert.equal(diluente.quantidade, 20000);
  assert.equal(diluente.densidadeManual, 0.87);
  assert.equal(diluente.notas, "Tanque T-3 do parque de solventes");
});

test("exportação: os caminhos na página (sem alerta), livro Excel e FDS Seveso copiadas", async () => {
  const nAlertas = sessao.alertas.length;
  await pagina.click("#btnExportar");
  await pagina.waitForFunction(() => document.getElementById("girador").hidden && !document.getElementById("exportacao").hidden);
  const saida = path.join(fds, "kaldro_output");
  assert.equal(await pagina.locator("#textoExportacao").innerText(), "Exportado.\nLivro Excel: " +
    path.join(saida, "Inventario_Seveso.xlsx") + "\n4 FDS Seveso copiadas para: " + path.join(saida, "fds_seveso"));
  assert.match(await pagina.locator("#exportacao").getAttribute("class"), /\bestado\b/);
  assert.equal(sessao.alertas.length, nAlertas);

  const copiadas = fs.readdirSync(path.join(saida, "fds_seveso")).sort();
  assert.deepEqual(copiadas, ["biocida_aqua.pdf", "diluente_x200.pdf", "metanol_tecnico.pdf", "tinta_azul.pdf"]);
  for (const f of copiadas) {
    assert.ok(fs.readFileSync(path.join(saida, "fds_seveso", f)).equals(fs.readFileSync(path.join(fds, f))), f);
  }
  const livro = path.join(saida, "Inventario_Seveso.xlsx");
  const pacote = a.lerPacote(livro);
  const folhas = [...pacote.xml["xl/workbook.xml"].matchAll(/<sheet [^>]*name="([^"]+)"/g)].map((m) => m[1]);
  assert.deepEqual(folhas, ["Inventário", "Resumo", "Documentos", "Pedidos de FDS"]);
  for (const nome of ["Metanol Técnico", "Diluente X-200", "Tanque T-3 do parque de solventes"]) {
    assert.ok(pacote.texto.includes(nome), nome);
  }
  fs.mkdirSync(a.ARTEFACTOS, { recursive: true });
  fs.copyFileSync(livro, path.join(a.ARTEFACTOS, "Inventario_Seveso.xlsx"));
});

test("formulário da APA descarregado por navegação, sem sair da página", async () => {
  const botao = pagina.locator("#btnFormulario");
  assert.equal(await botao.getAttribute("title"), "Excel oficial da APA (SILiAmb) com a folha «III. Inventário» pré-preenchida");
  const { nome, caminho } = await a.descarregar(pagina, () => botao.click(), a.ARTEFACTOS);
  assert.equal(nome, "Formulario_Comunicacao_APA_pre-preenchido.xlsx");
  assert.ok(a.lerPacote(caminho).texto.includes("Metanol Técnico"));
  assert.equal(pagina.url(), servico.base + "/");
  assert.equal(await pagina.locator("#veredicto").isVisible(), true);
});

test("os sete modelos Word: quatro no nível inferior, RS e PEI no nível superior, a carta nos documentos", async () => {
  const descarregados = {};
  const descarregarVisiveis = async () => {
    const modelos = await pagina.locator("#obrigacoes button[data-modelo]").evaluateAll((bs) => bs.map((b) => b.dataset.modelo));
    for (const m of modelos) {
      if (descarregados[m]) continue;
      const r = await a.descarregar(pagina, () => pagina.click('#obrigacoes button[data-modelo="' + m + '"]'), a.ARTEFACTOS);
      assert.equal(r.nome, NOMES_MODELOS[m]);
      const { entradas, texto } = a.lerPacote(r.caminho);
      assert.ok(entradas.includes("word/document.xml"), m);
      assert.ok(texto.includes("Metanol Técnico"), m);
      assert.ok(texto.includes("Diluente X-200"), m);
      descarregados[m] = r.nome;
    }
  };
  await descarregarVisiveis();

  await ficha("metanol_tecnico.pdf").locator('input[data-acao="quantidade"]').fill("6000");
  await a.calcularEEsperar(pagina);
  assert.equal(await pagina.locator("#veredicto").innerText(), "⚠ Estabelecimento abrangido — NÍVEL SUPERIOR");
  await a.capturar(pagina, "percurso-3-nivel-superior");
  await descarregarVisiveis();

  // A carta aos fornecedores não serve nenhuma obrigação: está só nos documentos,
  // com as fichas que o cartão dos pedidos mostra, uma carta por fornecedor.
  assert.equal(await pagina.locator('#obrigacoes button[data-modelo="pedido-fds"]').count(), 0);
  await pagina.click("#btnDocumentos");
  const carta = pagina.locator('#listaDocs button[data-modelo="pedido-fds"]');
  assert.equal(await carta.innerText(), "📄 Pedido de FDS atualizada (carta a cada fornecedor)");
  const r = await a.descarregar(pagina, () => carta.click(), a.ARTEFACTOS);
  await pagina.keyboard.press("Escape");
  assert.equal(r.nome, NOMES_MODELOS["pedido-fds"]);
  const documento = a.lerPacote(r.caminho).xml["word/document.xml"];
  const paginas = documento.split("<w:pageBreakBefore/>").map((x) => x.replace(/<[^>]+>/g, ""));
  const fornecedores = await pagina.locator("#listaPedidos h3").allInnerTexts();
  assert.equal(paginas.length, 1 + fornecedores.length);
  assert.ok(paginas[1].includes("Ao cuidado de: " + fornecedores[0]), paginas[1]);
  for (const [i, item] of (await pagina.locator("#listaPedidos .pedido").all()).entries()) {
    for (const entre of await item.locator("li span.cinza").allInnerTexts()) {
      const ficheiro = entre.replace(/^\(|\)$/g, "");
      assert.ok(paginas[i + 1].includes(ficheiro), ficheiro + " na carta " + (i + 1));
    }
  }
  descarregados["pedido-fds"] = r.nome;

  assert.deepEqual(Object.keys(descarregados).sort(), Object.keys(NOMES_MODELOS).sort());
  assert.equal(pagina.url(), servico.base + "/");
});

test("as FDS de exemplo levam um utilizador novo da pasta ao resultado", async () => {
  const origem = process.env.KALDRO_EXEMPLOS;
  assert.ok(origem && fs.existsSync(origem), "faltam as FDS de exemplo (alvo exemplos): " + origem);
  // A cópia digitalizada fica de fora: o OCR tem prazo de 45 s por página, que uma
  // máquina carregada pelos outros testes pode exceder; o OCR tem testes próprios.
  const exemplos = path.join(raiz, "exemplos");
  fs.mkdirSync(exemplos);
  for (const f of fs.readdirSync(origem).filter((f) => f.endsWith(".pdf") && !f.includes("digitalizada"))) {
    fs.copyFileSync(path.join(origem, f), path.join(exemplos, f));
  }
  await a.analisarPasta(pagina, exemplos);
  assert.equal(await pagina.locator("#falhas").isHidden(), true, await pagina.locator("#falhas").innerText());
  assert.match(await pagina.locator("#textoProgresso").innerText(), /^(\d+)\/\1 \(100 %\) — \1 bem sucedidos · concluído em/);
  await pagina.selectOption("#filtroDocs", "Outro");
  assert.deepEqual(await pagina.locator("#tabelaDocs tbody td:first-child").allInnerTexts(), ["📄 Fatura_2024-0457.pdf"]);
  await pagina.selectOption("#filtroDocs", "");

  const primeira = pagina.locator("#produtos article:not(.fraco)").first();
  await primeira.locator('input[data-acao="quantidade"]').fill("5000");
  await a.calcularEEsperar(pagina);
  // Só uma quantidade indicada: os outros produtos Seveso ficam por dizer.
  assert.match(await pagina.locator("#veredicto").innerText(), /^Avaliação incompleta: \d+ produtos Seveso sem quantidade$/);
  assert.match(await pagina.locator("#nivelConhecido").innerText(), /«Nível (inferior|superior)»/);
  // A ficha de 2008 é um ponto em aberto na página como no relatório, e confirma-se como as escolhas.
  const antiga = pagina.locator("#pontos li.anterior-clp");
  assert.deepEqual(await antiga.allInnerTexts(), ["«Desengordurante Industrial D7»: classificação anterior ao CLP: as categorias " +
    "podem estar erradas — «de acordo com a Directiva 91/155/CEE e a Directiva 1999/45/CE», página 1; peça ao fornecedor a ficha atual."]);
  await antiga.locator("input.confirmar-ponto").check();
  await a.calcularEEsperar(pagina);
  const relatorio = await (await fetch(servico.base + "/api/relatorio?pasta=" + encodeURIComponent(exemplos))).text();
  assert.match(relatorio, /classificação anterior ao CLP: as categorias podem estar erradas[^<]*<\/td><td><span class="resolucao">confirmado</);
  assert.equal(await pagina.locator("#pontos li.anterior-clp input").isChecked(), true);
  await a.capturar(pagina, "percurso-4-exemplos");
});

test("sessão que não pode ser guardada e FDS que já não existe: o cálculo e a exportação dizem-no", async () => {
  const exemplos = path.join(raiz, "exemplos");
  const ficheiroSessao = path.join(exemplos, "kaldro_sessao.json");
  // Uma pasta no lugar do ficheiro de sessão: a substituição falha como numa pasta só de leitura.
  fs.rmSync(ficheiroSessao, { force: true });
  fs.mkdirSync(path.join(ficheiroSessao, "ocupada"), { recursive: true });
  const seveso = await pagina.evaluate(() => ESTADO.produtos.filter((p) => p.classificacao && p.classificacao.ehSeveso).map((p) => p.ficheiro));
  assert.ok(seveso.length > 0);
  const apagada = seveso[0];
  fs.renameSync(path.join(exemplos, apagada), path.join(raiz, apagada));
  try {
    await a.calcularEEsperar(pagina);
    const aviso = "A sessão não foi guardada (substituir " + ficheiroSessao + ": é uma pasta). Os modelos Word e o " +
      "formulário da APA continuam a usar a última sessão guardada nesta pasta, não este cálculo.";
    assert.equal(await pagina.locator("#avisoSessao").innerText(), "⚠ " + aviso);
    await a.capturar(pagina, "percurso-5-sessao-nao-guardada");

    await pagina.click("#btnExportar");
    await pagina.waitForFunction(() => document.getElementById("girador").hidden && !document.getElementById("exportacao").hidden);
    const caixa = await pagina.locator("#textoExportacao").innerText();
    assert.match(caixa, /^Exportado\.\n/);
    assert.ok(caixa.endsWith("\nFDS não copiadas (1):\n• " + apagada + ": abrir " + path.join(exemplos, apagada) +
      ": não encontrado\n⚠ " + aviso), caixa);
    assert.match(await pagina.locator("#exportacao").getAttribute("class"), /\baviso\b/);
  } finally {
    fs.rmSync(ficheiroSessao, { recursive: true, force: true });
    fs.renameSync(path.join(raiz, apagada), path.join(exemplos, apagada));
  }
});

test("todo o percurso ficou na própria origem e sem erros de script", () => {
  assert.deepEqual(a.pedidosAlheios(sessao.pedidos, servico.base), []);
  assert.deepEqual(sessao.errosJS, []);
});
