// O resultado que não engana: pontos a confirmar com o nível alternativo, resultado
// desatualizado depois de editar, categorias acrescentadas à mão, identificação do
// estabelecimento, descargas recusadas, outra pasta, serviço parado; contraste,
// nomes acessíveis e ecrã de telemóvel. Chromium contra o kaldro-web verdadeiro.
"use strict";
const { test, before } = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const a = require("./apoio.js");

const amb = a.montarAmbiente("kaldro-resultado-", "pontos");
let raiz, fds, servico, browser, sessao, pagina;
before(async () => ({ raiz, fds, servico, browser, sessao, pagina } = await amb.montar()));

const ficha = (ficheiro) => a.ficha(pagina, ficheiro);
const quantidade = (ficheiro) => ficha(ficheiro).locator('input[data-acao="quantidade"]');
const pontos = () => pagina.locator("#pontos li").allInnerTexts();

test("pontos a confirmar antes do veredicto, com o nível de cada escolha por confirmar ao contrário", async () => {
  await a.analisarPasta(pagina, fds);
  // A análise acaba com o foco na tabela de documentos.
  assert.equal(await pagina.evaluate(() => document.activeElement.id), "tabelaDocs");

  // Sem nenhuma quantidade, o nível não é um veredicto: nada de verde.
  await a.calcularEEsperar(pagina);
  const veredicto = pagina.locator("#veredicto");
  assert.match(await veredicto.innerText(), /^Avaliação incompleta: \d+ produtos Seveso sem quantidade, 1 ficha por ler$/);
  assert.match(await veredicto.getAttribute("class"), /\bv-neutro\b/);
  assert.match(await pagina.locator("#incompleta").innerText(), /Sem quantidade: .*Raticida Rato 1.*\nFichas por ler: danificado\.pdf/s);
  assert.match(await pagina.locator("#nivelConhecido").innerText(), /^Com o que é conhecido, o nível seria «Não abrangido»\./);
  // O «não abrangido» das obrigações é o do nível conhecido, não um veredicto.
  assert.equal(await pagina.locator("#tituloObrigacoes").innerText(), "Obrigações do operador com o nível conhecido (avaliação incompleta)");

  await quantidade("raticida.pdf").fill("6");
  await quantidade("antivegetativo.pdf").fill("93");
  await a.calcularEEsperar(pagina);
  // Nível inferior com um produto ainda sem quantidade: pode subir, por isso continua incompleto.
  assert.equal(await veredicto.innerText(), "Avaliação incompleta: 1 produto Seveso sem quantidade, 1 ficha por ler");
  assert.equal(await pagina.locator("#incompleta li").first().innerText(), "Sem quantidade: Antivegetativo Mar");
  assert.match(await pagina.locator("#nivelConhecido").innerText(), /«Nível inferior»/);
  // A caixa vem antes do veredicto.
  assert.equal(await pagina.evaluate(() => document.getElementById("resultado").firstElementChild.id), "pontos");
  assert.equal(await pagina.locator("#pontos h3").innerText(), "Pontos a confirmar");
  const lista = await pontos();
  // Os pontos do relatório, pela mesma ordem: o que falta ao veredicto, os possíveis
  // duplicados, os de cada ficha e as somas perto de 1.
  const esperados = [
    "«Antivegetativo Mar»: produto Seveso sem quantidade — contado como 0 t.",
    /^«danificado\.pdf»: documento que não foi possível ler \(PDF danificado .*\) — o nível não o cobre\.$/s,
    /^«Antivegetativo Mar»: 2 fichas com o mesmo nome comercial e a mesma composição \(antivegetativo(_v2)?\.pdf, antivegetativo(_v2)?\.pdf\) — possível duplicado: as quantidades somam-se até dizer se são a mesma existência ou existências diferentes\.\nSendo a mesma, conta a quantidade de\n?.*Mesma existência\n?Existências diferentes$/s,
    /^«Raticida Rato 1»: categoria H1 marcada «⚠ confirmar» \(H300 .*\) — se for desligada, o nível passa a «Não abrangido»\.$/,
    "«desengordurante.pdf»: secção 2 da FDS não encontrada — as categorias de perigo podem faltar; confirme-as na ficha original.",
    "Ambiente (E1–E2): Σ q/Q do limiar inferior = 0,930 — perto do limiar (entre 0,9 e 1).",
  ];
  assert.equal(lista.length, esperados.length, lista.join("\n"));
  esperados.forEach((e, k) => (typeof e === "string" ? assert.equal(lista[k], e) : assert.match(lista[k], e)));
  // A simulação não tocou na sessão: ela guarda o que foi calculado, com a H1 ativa.
  const guardada = JSON.parse(fs.readFileSync(path.join(fds, "kaldro_sessao.json"), "utf8"));
  assert.equal(guardada.find((p) => p.ficheiro === "raticida.pdf").classificacao.atribuicoes[0].ativa, true);

  // Com o raticida acima do limiar superior e o antivegetativo também, desligar a H1 não muda nada.
  await quantidade("raticida.pdf").fill("25");
  await quantidade("antivegetativo.pdf").fill("250");
  await quantidade("antivegetativo_v2.pdf").fill("1");
  await a.calcularEEsperar(pagina);
  // Nada do que falta (a ficha por ler) pode subir o nível superior: é um veredicto.
  assert.equal(await pagina.locator("#veredicto").innerText(), "⚠ Estabelecimento abrangido — NÍVEL SUPERIOR");
  assert.equal(await pagina.locator("#incompleta").count(), 0);
  assert.equal(await pagina.locator("#tituloObrigacoes").innerText(), "Obrigações do operador");
  assert.match((await pontos()).find((t) => t.startsWith("«Raticida Rato 1»")), /^«Raticida Rato 1»: categoria H1 marcada «⚠ confirmar» \(.*\) — se for desligada, não muda o nível\.$/);
  await a.capturar(pagina, "pontos-a-confirmar");
});

test("editar depois de calcular: resultado desatualizado, modelos desligados até novo cálculo", async () => {
  const botoes = pagina.locator("#btnFormulario, #obrigacoes button[data-modelo]");
  const desligados = () => botoes.evaluateAll((bs) => bs.map((b) => b.disabled));
  assert.ok((await desligados()).every((d) => !d));
  assert.equal(await pagina.locator("#desatualizado").isHidden(), true);

  const edicoes = [
    () => ficha("raticida.pdf").locator('textarea[data-acao="notas"]').fill("armazém B"),
    () => ficha("antivegetativo.pdf").locator('input[data-acao="categoria"]').uncheck(),
    () => quantidade("antivegetativo.pdf").fill("200"),
  ];
  for (const editar of edicoes) {
    await editar();
    assert.equal(await pagina.locator("#desatualizado").innerText(), "Desatualizado — carregue em «Calcular» outra vez");
    assert.ok((await desligados()).every((d) => d));
    await a.calcularEEsperar(pagina);
    assert.equal(await pagina.locator("#desatualizado").isHidden(), true);
    assert.ok((await desligados()).every((d) => !d));
  }
});

test("descarga recusada pelo serviço: a mensagem aparece junto ao botão, a página fica", async () => {
  fs.rmSync(path.join(fds, "kaldro_sessao.json"));
  await pagina.click('#obrigacoes button[data-modelo="acidente"]');
  const aviso = pagina.locator("#obrigacoes .erro-descarga");
  await aviso.waitFor();
  assert.equal(await aviso.innerText(),
    "Não foi possível descarregar: Sessão não encontrada — analise as FDS e calcule a abrangência antes de gerar os modelos.");
  assert.equal(pagina.url(), servico.base + "/");
  await a.calcularEEsperar(pagina);
});

test("categoria e entrada acrescentadas à mão ficam na sessão e voltam numa nova análise", async () => {
  const des = ficha("desengordurante.pdf");
  assert.equal(await des.locator(".prod-cab .badge").innerText(), "não Seveso");
  await des.locator("select[id^=add-]").selectOption("p1:E2");
  await des.locator('button[data-botao="acrescentar"]').click();
  await ficha("desengordurante.pdf").locator("select[id^=add-]").selectOption("p2:22");
  await ficha("desengordurante.pdf").locator('button[data-botao="acrescentar"]').click();
  const motivos = await ficha("desengordurante.pdf").locator(".cat .motivo").allInnerTexts();
  assert.deepEqual(motivos, ["[manual] acrescentada pelo utilizador Retirar", "[manual] acrescentada pelo utilizador Retirar"]);
  assert.equal(await ficha("desengordurante.pdf").locator(".prod-cab .badge").innerText(), "SEVESO");
  assert.match(await ficha("desengordurante.pdf").locator(".limiar-caixa").innerText(), /— entrada 22 da parte 2 \(substância designada\) · Qinf 500 t/);
  await quantidade("desengordurante.pdf").fill("10");
  await a.calcularEEsperar(pagina);
  assert.match(await pagina.locator("#tabelaItens").innerText(), /Desengordurante Z\t10\tParte 2 \(entrada 22\)/);

  await a.analisarPasta(pagina, fds);
  const cats = () => ficha("desengordurante.pdf").locator(".cat").allInnerTexts();
  assert.equal((await cats()).length, 2);
  assert.match((await cats())[0], /^E2/);
  assert.match((await cats())[1], /^P2·22/);

  await ficha("desengordurante.pdf").locator('button[data-botao="retirar"]').first().click();
  await ficha("desengordurante.pdf").locator('button[data-botao="retirar"]').first().click();
  assert.deepEqual(await cats(), []);
  assert.equal(await ficha("desengordurante.pdf").locator(".prod-cab .badge").innerText(), "não Seveso");
  await a.calcularEEsperar(pagina);
});

const IDENTIFICACAO = { nome: "Armazém Norte", operador: "Química Exemplo, Lda.", morada: "Rua das Fábricas 10",
  concelho: "Maia", nipc: "500000000", contacto: "Ana Martins", email: "ana@exemplo.pt", telefone: "229 000 000" };

test("identificação do estabelecimento enviada com o cálculo", async () => {
  for (const [campo, valor] of Object.entries(IDENTIFICACAO)) await pagina.fill("#est-" + campo, valor);
  const [pedido] = await Promise.all([pagina.waitForRequest("**/api/calcular"), pagina.click("#btnCalcular")]);
  await pagina.waitForFunction(() => document.getElementById("girador").hidden);
  assert.deepEqual(pedido.postDataJSON().estabelecimento, IDENTIFICACAO);
});

test("identificação do estabelecimento: gravada na pasta, de volta depois de recarregar, nos documentos descarregados", async () => {
  const outra = { nome: "Armazém Sul — Unidade 2", operador: "Tintas & Vernizes, S.A.", morada: "Av. da Liberdade 1",
    concelho: "Setúbal", nipc: "501234560", contacto: "Rui Sousa", email: "rui@tintas.pt", telefone: "265 000 000" };
  // Uma página nova, como quem volta mais tarde ao KALDRO.
  const s = await a.novaPagina(browser, servico.base);
  const p = s.pagina;
  await a.analisarPasta(p, fds);
  for (const [campo, valor] of Object.entries(outra)) await p.fill("#est-" + campo, valor);
  // Cada alteração grava a identificação inteira quando o campo perde o foco.
  await p.press("#est-telefone", "Tab");
  await p.waitForFunction(() => document.getElementById("estadoIdentificacao").textContent === "Identificação guardada na pasta.");
  const ficheiro = path.join(fds, "kaldro_estabelecimento.json");
  for (let i = 0; i < 50 && JSON.parse(fs.readFileSync(ficheiro, "utf8")).telefone !== outra.telefone; i++) await p.waitForTimeout(100);
  assert.deepEqual(JSON.parse(fs.readFileSync(ficheiro, "utf8")), outra);

  await p.reload();
  await p.waitForFunction(() => document.getElementById("linhaProduto").textContent !== "KALDRO");
  await a.analisarPasta(p, fds);
  const campos = await p.locator("#identificacao input[data-campo]").evaluateAll((els) =>
    Object.fromEntries(els.map((el) => [el.dataset.campo, el.value])));
  assert.deepEqual(campos, outra);

  await a.calcularEEsperar(p);
  const acidente = await a.descarregar(p, () => p.click('#obrigacoes button[data-modelo="acidente"]'), raiz);
  const texto = a.lerPacote(acidente.caminho).texto;
  for (const valor of [outra.nome, "Tintas &amp; Vernizes, S.A.", outra.concelho]) assert.ok(texto.includes(valor), valor);
  const formulario = await a.descarregar(p, () => p.click("#btnFormulario"), raiz);
  assert.ok(a.lerPacote(formulario.caminho).texto.includes(outra.nome));
  assert.deepEqual(s.errosJS, []);
  await p.close();
});

test("identificação danificada: o aviso à vista, os campos legíveis lidos, o ficheiro intacto depois do cálculo", async () => {
  const ficheiro = path.join(fds, "kaldro_estabelecimento.json");
  const antes = fs.readFileSync(ficheiro);
  const s = await a.novaPagina(browser, servico.base);
  const p = s.pagina;
  const aviso = p.locator("#avisoIdentificacao");
  // Gravado em Windows-1252 por outro editor: nada se lê sem adivinhar, e nada se apaga.
  const cp1252 = Buffer.from('{"nome": "F\xe1brica de S\xe3o Jo\xe3o"}', "latin1");
  fs.writeFileSync(ficheiro, cp1252);
  await a.analisarPasta(p, fds);
  await aviso.waitFor({ state: "visible" });
  assert.match(await aviso.innerText(), /^⚠ Identificação do estabelecimento danificada — .*não está em UTF-8/);
  assert.equal(await p.inputValue("#est-nome"), "");
  await a.calcularEEsperar(p);
  assert.deepEqual(fs.readFileSync(ficheiro), cp1252);

  // Um número onde se espera texto lê-se como esse texto, com o aviso.
  fs.writeFileSync(ficheiro, '{"nome": "Armazém Leste", "nipc": 501234567,}');
  await p.reload();
  await p.waitForFunction(() => document.getElementById("linhaProduto").textContent !== "KALDRO");
  await a.analisarPasta(p, fds);
  await aviso.waitFor({ state: "visible" });
  assert.match(await aviso.innerText(), /o campo "nipc" é um número, lido como texto/);
  assert.equal(await p.inputValue("#est-nipc"), "501234567");
  assert.equal(await p.inputValue("#est-nome"), "Armazém Leste");
  // Guardado antes de haver verificação, com o algarismo de controlo errado: à vista e assinalado.
  assert.equal(await p.getAttribute("#est-nipc", "aria-invalid"), "true");
  assert.match(await p.locator("#erro-est-nipc").innerText(), /^NIPC inválido: o último algarismo \(de controlo\) não confere/);
  // Guardar a identificação substitui o ficheiro e o aviso sai; o NIPC errado fica como estava, nunca perdido.
  await p.fill("#est-concelho", "Évora");
  await p.press("#est-concelho", "Tab");
  await p.waitForFunction(() => document.getElementById("estadoIdentificacao").textContent.startsWith("Identificação guardada"));
  assert.equal(await p.locator("#estadoIdentificacao").innerText(),
    "Identificação guardada, menos os campos assinalados a vermelho (corrija-os).");
  assert.equal(await aviso.isHidden(), true);
  assert.deepEqual(JSON.parse(fs.readFileSync(ficheiro, "utf8")),
    { nome: "Armazém Leste", operador: "", morada: "", concelho: "Évora", nipc: "501234567", contacto: "", email: "", telefone: "" });
  assert.deepEqual(s.errosJS, []);
  await p.close();
  fs.writeFileSync(ficheiro, antes);
});

test("identificação: NIPC, e-mail e telefone de forma errada assinalados no campo e nunca guardados", async () => {
  const ficheiro = path.join(fds, "kaldro_estabelecimento.json");
  const antes = fs.readFileSync(ficheiro, "utf8");
  const erro = (campo) => pagina.locator("#erro-est-" + campo);
  const errados = { nipc: "123456780", email: "marta@", telefone: "abc" };
  // Escritos de uma vez e guardados numa só alteração (cada campo que perde o foco guarda a
  // identificação inteira).
  await pagina.evaluate((valores) => {
    for (const [campo, valor] of Object.entries(valores)) document.getElementById("est-" + campo).value = valor;
  }, { ...errados, nome: "Armazém Oeste" });
  await pagina.locator("#est-nome").dispatchEvent("change");
  await erro("telefone").waitFor({ state: "visible" });
  assert.equal(await erro("nipc").innerText(),
    "NIPC inválido: o último algarismo (de controlo) não confere com os outros oito — verifique se há algarismos trocados.");
  assert.equal(await erro("email").innerText(), "E-mail inválido: escreva o endereço inteiro, como nome@empresa.pt.");
  assert.match(await erro("telefone").innerText(), /^Telefone inválido: /);
  for (const campo of Object.keys(errados)) {
    assert.equal(await pagina.getAttribute("#est-" + campo, "aria-invalid"), "true");
    // O texto escrito fica no campo para ser corrigido; a razão é lida com ele.
    assert.equal(await pagina.inputValue("#est-" + campo), errados[campo]);
    assert.equal(await pagina.getAttribute("#est-" + campo, "aria-describedby"), "erro-est-" + campo);
  }
  const guardado = JSON.parse(fs.readFileSync(ficheiro, "utf8"));
  assert.equal(guardado.nome, "Armazém Oeste");
  for (const campo of Object.keys(errados)) assert.equal(guardado[campo], JSON.parse(antes)[campo]);

  // Corrigido o NIPC, o seu aviso sai e ele guarda-se.
  await pagina.fill("#est-nipc", "123 456 789");
  await pagina.press("#est-nipc", "Tab");
  await erro("nipc").waitFor({ state: "hidden" });
  assert.equal(JSON.parse(fs.readFileSync(ficheiro, "utf8")).nipc, "123 456 789");
  assert.equal(await erro("email").isVisible(), true);
  fs.writeFileSync(ficheiro, antes);
  await pagina.evaluate(() => carregarEstabelecimento());
});

test("contraste, anel de foco e nomes acessíveis", async () => {
  await quantidade("raticida.pdf").fill("6");
  await a.calcularEEsperar(pagina);
  const r = await pagina.evaluate(() => {
    const rgb = (c) => (c.match(/[\d.]+/g) || []).map(Number);
    const lum = ([r, g, b]) => {
      const f = (v) => { v /= 255; return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4; };
      return 0.2126 * f(r) + 0.7152 * f(g) + 0.0722 * f(b);
    };
    const razao = (x, y) => { const [l1, l2] = [lum(x), lum(y)].sort((p, q) => q - p); return (l1 + 0.05) / (l2 + 0.05); };
    // Fundo efetivo: o primeiro antepassado com fundo opaco.
    const fundo = (el) => {
      for (let e = el; e; e = e.parentElement) {
        const c = rgb(getComputedStyle(e).backgroundColor);
        if (c.length === 3 || (c.length === 4 && c[3] === 1)) return c.slice(0, 3);
      }
      return [255, 255, 255];
    };
    const falhas = [];
    for (const el of document.querySelectorAll("body *")) {
      if (el.closest("[hidden], script, style, svg, :disabled") || !el.getClientRects().length) continue;
      const texto = [...el.childNodes].filter((n) => n.nodeType === 3).map((n) => n.textContent).join("").trim();
      if (!texto) continue;
      const cor = rgb(getComputedStyle(el).color).slice(0, 3);
      const v = razao(cor, fundo(el));
      if (v < 4.5) falhas.push(texto.slice(0, 40) + " " + v.toFixed(2));
    }
    return falhas;
  });
  // O anel de foco de um botão alcançado pelo teclado, contra o branco do cartão e o fundo da página.
  await pagina.focus("#btnExportar");
  await pagina.keyboard.press("Shift+Tab");
  const anel = await pagina.evaluate(() => {
    const rgb = (c) => (c.match(/[\d.]+/g) || []).map(Number).slice(0, 3);
    const lum = ([r, g, b]) => {
      const f = (v) => { v /= 255; return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4; };
      return 0.2126 * f(r) + 0.7152 * f(g) + 0.0722 * f(b);
    };
    const razao = (x, y) => { const [l1, l2] = [lum(x), lum(y)].sort((p, q) => q - p); return (l1 + 0.05) / (l2 + 0.05); };
    const el = document.activeElement;
    const estilo = getComputedStyle(el);
    return { id: el.id, estilo: estilo.outlineStyle, largura: parseFloat(estilo.outlineWidth),
      branco: razao(rgb(estilo.outlineColor), [255, 255, 255]), fundo: razao(rgb(estilo.outlineColor), [238, 242, 246]) };
  });
  assert.deepEqual(r, []);
  assert.equal(anel.id, "btnCalcular");
  assert.ok(anel.estilo === "solid" && anel.largura >= 2 && anel.branco >= 3 && anel.fundo >= 3, JSON.stringify(anel));

  assert.equal(await pagina.getByRole("checkbox", { name: "incluir «Raticida Rato 1» no cálculo" }).count(), 1);
  const nomes = await pagina.locator("#obrigacoes button[data-modelo]").evaluateAll((bs) => bs.map((b) => b.getAttribute("aria-label")));
  assert.ok(nomes.length >= 4);
  assert.ok(nomes.every((n) => /^Descarregar (modelo \(Word\): .+|o Guia de Relatório de Acidente \(Word\))$/.test(n)), nomes.join("\n"));
  assert.ok(nomes.includes("Descarregar modelo (Word): Plano de Emergência Interno Simplificado (artigo 23.º)"), nomes.join("\n"));
});

test("num telemóvel (390 px) as tabelas largas deslizam dentro do cartão e a página não", async () => {
  await pagina.setViewportSize({ width: 390, height: 800 });
  const r = await pagina.evaluate(() => ({
    pagina: document.documentElement.scrollWidth,
    tabelas: [...document.querySelectorAll("#resultado .tabela-envolta, #cartaoDocs .tabela-envolta")].map((t) => ({
      id: t.querySelector("table").id, visivel: t.clientWidth, conteudo: t.scrollWidth,
      cabe: t.getBoundingClientRect().right <= t.closest(".cartao").getBoundingClientRect().right,
    })),
  }));
  assert.ok(r.pagina <= 390, JSON.stringify(r));
  for (const t of r.tabelas) assert.ok(t.cabe, JSON.stringify(t));
  assert.ok(r.tabelas.find((t) => t.id === "tabelaItens").conteudo > 390, JSON.stringify(r));
  await a.capturar(pagina, "telemovel-390");
  await pagina.setViewportSize({ width: 1280, height: 900 });
});

test("uma nova análise esconde o resultado da pasta anterior e os seus botões", async () => {
  const outra = path.join(raiz, "outra");
  fs.mkdirSync(outra);
  fs.copyFileSync(path.join(fds, "antivegetativo.pdf"), path.join(outra, "antivegetativo.pdf"));
  assert.equal(await pagina.locator("#veredicto").isVisible(), true);
  await a.analisarPasta(pagina, outra);
  assert.equal(await pagina.locator("#resultado").isHidden(), true);
  assert.equal(await pagina.locator("#veredicto, #pontos, #obrigacoes, #btnFormulario").count(), 0);
  assert.equal(await pagina.locator("#desatualizado").isHidden(), true);
  assert.equal(await pagina.locator("#produtos article").count(), 1);

  // Uma ficha lida, com quantidade e longe dos limiares: o veredicto diz que não há pontos abertos.
  await quantidade("antivegetativo.pdf").fill("1");
  await a.calcularEEsperar(pagina);
  assert.equal(await pagina.locator("#pontos div").innerText(),
    "Sem pontos a confirmar: todos os documentos foram lidos e nenhuma escolha ativa está por confirmar.");
  assert.equal(await pagina.locator("#pontos li").count(), 0);
});

test("serviço parado: mensagem portuguesa com o modo de o voltar a iniciar; sair com edições pede confirmação", async () => {
  await quantidade("antivegetativo.pdf").fill("3");
  await servico.parar();
  const n = sessao.alertas.length;
  await pagina.click("#btnCalcular");
  await pagina.waitForFunction(() => document.getElementById("girador").hidden);
  for (let i = 0; i < 100 && sessao.alertas.length === n; i++) await pagina.waitForTimeout(100);
  assert.equal(sessao.alertas[n], "Erro no cálculo: O serviço KALDRO não está a responder. Volte a iniciá-lo pelo atalho " +
    "«KALDRO» (programa kaldro-iniciar) e repita a operação; o que já calculou está guardado na pasta.");
  assert.ok(!sessao.alertas.some((t) => /Failed to fetch/.test(t)));

  await pagina.close({ runBeforeUnload: true });
  for (let i = 0; i < 100 && !sessao.alertas.includes("(beforeunload)"); i++) await new Promise((r) => setTimeout(r, 100));
  assert.ok(sessao.alertas.includes("(beforeunload)"), sessao.alertas.join("\n"));
  assert.deepEqual(sessao.errosJS, []);
  assert.deepEqual(a.pedidosAlheios(sessao.pedidos, servico.base), []);
});
