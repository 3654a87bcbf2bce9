// Uma pasta grande no Chromium, contra o kaldro-web verdadeiro: 200 fichas abrem
// na tabela, os filtros escondem e mostram linhas sem perder o que foi escrito, as
// duas vistas editam as mesmas linhas, cada tecla só mexe na linha editada, a
// barra das ações fica à vista (também a 200 %) e ao alcance do teclado, e a
// confirmação da exportação abre a pasta de saída.
"use strict";
const { test, after } = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const a = require("./apoio.js");

// Um xdg-open substituto no PATH do serviço: escreve o que lhe pedem abrir e sai
// com o código do ficheiro «codigo» ao lado dele (0 sem ele), como o verdadeiro
// quando não há gestor de ficheiros.
const bin = fs.mkdtempSync(path.join(os.tmpdir(), "kaldro-painel-bin-"));
fs.writeFileSync(path.join(bin, "xdg-open"), "#!/bin/sh\nd=$(dirname \"$0\")\nprintf '%s\\n' \"$@\" >> \"$d/abertos\"\n" +
  "echo 'gio: Operation not supported' >&2\nexit $(cat \"$d/codigo\" 2>/dev/null || echo 0)\n", { mode: 0o755 });
after(() => fs.rmSync(bin, { recursive: true, force: true }));
const abertos = () => (fs.existsSync(path.join(bin, "abertos")) ? fs.readFileSync(path.join(bin, "abertos"), "utf8") : "");

const amb = a.montarAmbiente("kaldro-painel-", "muitas", { PATH: bin + ":" + process.env.PATH });

const linhas = (p) => p.locator("#tabelaProdutos tbody tr");
const linha = (p, ficheiro) => p.locator('#tabelaProdutos tr[data-ficheiro="' + ficheiro + '"]');

// Marca os filtros pedidos e desmarca os outros.
async function filtrar(p, ligados) {
  for (const f of ["filtroSeveso", "filtroConfirmar", "filtroSemQuantidade"]) {
    await p.setChecked("#" + f, ligados.includes(f));
  }
}

// As mudanças do DOM enquanto `agir` corre: quantas, e as que caíram fora de `dentro`.
async function mutacoesDurante(p, dentro, agir) {
  await p.evaluate((seletor) => {
    const zona = document.querySelector(seletor);
    window.__mutacoes = { n: 0, fora: [] };
    window.__observador = new MutationObserver((ms) => {
      for (const m of ms) {
        window.__mutacoes.n++;
        if (!zona.contains(m.target)) window.__mutacoes.fora.push(m.target.id || m.target.nodeName);
      }
    });
    window.__observador.observe(document.body, { subtree: true, childList: true, attributes: true, characterData: true });
  }, dentro);
  await agir();
  return p.evaluate(() => { window.__observador.disconnect(); return window.__mutacoes; });
}

test("200 fichas abrem na tabela; os filtros escondem linhas sem perder o que foi escrito", async (t) => {
  const { pagina, fds } = await amb.montar();
  await a.analisarPasta(pagina, fds);
  assert.equal(await pagina.locator("#vistaTabela").isChecked(), true);
  assert.equal(await linhas(pagina).count(), 200);
  assert.equal(await pagina.locator("#produtos article").count(), 0);
  assert.equal(await pagina.locator("#contagemProdutos").innerText(), "");

  const solvente = linha(pagina, "ensaio_000.pdf");
  assert.deepEqual((await solvente.locator("td").allInnerTexts()).slice(1, 5),
    ["Solvente Ensaio 000\nensaio_000.pdf", "SEVESO", "P5c", ""]);
  // O tóxico sem categoria de toxicidade aguda: H1 por precaução, a confirmar.
  assert.match(await linha(pagina, "ensaio_002.pdf").locator("td").nth(4).innerText(), /^⚠ categoria H1/);
  assert.equal(await linha(pagina, "ensaio_003.pdf").locator("td").nth(2).innerText(), "não Seveso");

  await solvente.locator('input[data-acao="quantidade"]').fill("1.500");
  assert.equal(await solvente.locator("td.limiar").innerText(), "1500 t · q/Qinf = 0,3");

  await filtrar(pagina, ["filtroSeveso"]);
  assert.equal(await linhas(pagina).count(), 150);
  assert.equal(await pagina.locator("#contagemProdutos").innerText(), "A mostrar 150 de 200 produtos.");
  await filtrar(pagina, ["filtroSeveso", "filtroSemQuantidade"]);
  assert.equal(await linhas(pagina).count(), 149);
  assert.equal(await solvente.count(), 0);
  await filtrar(pagina, ["filtroConfirmar"]);
  assert.equal(await linhas(pagina).count(), 50);
  assert.ok((await linhas(pagina).locator("td:nth-child(2) .nome").allInnerTexts()).every((n) => n.startsWith("Isco ")));
  await filtrar(pagina, []);
  assert.equal(await linhas(pagina).count(), 200);
  assert.equal(await solvente.locator('input[data-acao="quantidade"]').inputValue(), "1.500");

  // Nada quadrático a cada tecla: as mudanças ficam na linha editada, em número que
  // não cresce com as 200 linhas.
  const campo = linha(pagina, "ensaio_101.pdf").locator('input[data-acao="quantidade"]');
  const inicio = Date.now();
  const m = await mutacoesDurante(pagina, '#tabelaProdutos tr[data-ficheiro="ensaio_101.pdf"]',
    () => campo.pressSequentially("12,5"));
  t.diagnostic("4 teclas na tabela de 200 linhas: " + (Date.now() - inicio) + " ms");
  assert.deepEqual(m.fora, []);
  assert.ok(m.n <= 4 * 6, JSON.stringify(m));
  await a.capturar(pagina, "painel-1-tabela");
});

test("fichas e tabela editam as mesmas linhas: o escrito numa aparece na outra e no cálculo", async (t) => {
  const { pagina } = amb;
  const inicio = Date.now();
  await pagina.check("#vistaFichas");
  t.diagnostic("200 fichas desenhadas em " + (Date.now() - inicio) + " ms");
  assert.equal(await pagina.locator("#produtos article").count(), 200);
  assert.equal(await linhas(pagina).count(), 0);
  const cartao = a.ficha(pagina, "ensaio_000.pdf");
  assert.equal(await cartao.locator('input[data-acao="quantidade"]').inputValue(), "1.500");
  await cartao.locator('select[data-acao="unidade"]').selectOption("kg");
  await cartao.locator('input[data-acao="incluir"]').uncheck();

  // Numa ficha, também só a sua caixa muda a cada tecla.
  const m = await mutacoesDurante(pagina, 'article[data-ficheiro="ensaio_105.pdf"]',
    () => a.ficha(pagina, "ensaio_105.pdf").locator('input[data-acao="quantidade"]').pressSequentially("30"));
  assert.deepEqual(m.fora, []);

  await pagina.check("#vistaTabela");
  const solvente = linha(pagina, "ensaio_000.pdf");
  assert.equal(await solvente.locator('select[data-acao="unidade"]').inputValue(), "kg");
  assert.equal(await solvente.locator('input[data-acao="incluir"]').isChecked(), false);
  assert.equal(await linha(pagina, "ensaio_105.pdf").locator('input[data-acao="quantidade"]').inputValue(), "30");
  await solvente.locator('input[data-acao="incluir"]').check();

  // «Ficha» leva ao cartão dessa linha.
  await linha(pagina, "ensaio_105.pdf").getByRole("button", { name: "Abrir a ficha de «Biocida Ensaio 105»" }).click();
  assert.equal(await pagina.evaluate(() => document.activeElement.closest("article").dataset.ficheiro), "ensaio_105.pdf");
  await pagina.check("#vistaTabela");

  const [pedido] = await Promise.all([pagina.waitForRequest("**/api/calcular"), a.calcularEEsperar(pagina)]);
  const enviados = pedido.postDataJSON().produtos;
  const s = enviados.find((p) => p.ficheiro === "ensaio_000.pdf");
  assert.deepEqual([s.quantidade, s.unidade, s.incluir], [1500, "kg", true]);
  assert.equal(enviados.find((p) => p.ficheiro === "ensaio_101.pdf").quantidade, 12.5);
  assert.equal(enviados.length, 201);
});

test("um valor recusado escondido por um filtro: o cálculo tira o filtro e leva ao campo", async () => {
  const { pagina } = amb;
  const detergente = linha(pagina, "ensaio_003.pdf");
  await detergente.locator('input[data-acao="quantidade"]').fill("1.5");
  assert.equal(await detergente.locator(".erro-campo").isVisible(), true);
  await filtrar(pagina, ["filtroSeveso"]);
  assert.equal(await detergente.count(), 0);
  await pagina.click("#btnCalcular");
  assert.equal(await pagina.locator("#avisoCalculo").innerText(),
    "Há 1 campo com um valor recusado (assinalados a vermelho nas fichas). Corrija-os antes de continuar.");
  assert.equal(await pagina.locator("#filtroSeveso").isChecked(), false);
  assert.equal(await pagina.evaluate(() => document.activeElement.id), await detergente.locator('input[data-acao="quantidade"]').getAttribute("id"));
  await detergente.locator('input[data-acao="quantidade"]').fill("");
});

test("a barra das ações fica à vista a meio da lista, também a 200 %, e chega-se a ela pelo teclado", async () => {
  const { pagina } = amb;
  const posicao = () => pagina.evaluate(() => {
    const b = document.getElementById("btnCalcular").getBoundingClientRect();
    const barra = document.getElementById("barraAcoes").getBoundingClientRect();
    return { visivel: b.top >= 0 && b.bottom <= innerHeight, altura: barra.height / innerHeight, largura: document.documentElement.scrollWidth };
  });
  // 1280 × 900 a 200 % são 640 × 450 px de CSS.
  for (const [largura, altura] of [[1280, 900], [640, 450]]) {
    await pagina.setViewportSize({ width: largura, height: altura });
    for (const onde of [0.1, 0.5]) {
      await pagina.evaluate((f) => window.scrollTo(0, document.getElementById("produtos").offsetTop +
        f * document.getElementById("produtos").offsetHeight), onde);
      const r = await posicao();
      assert.ok(r.visivel && r.altura < 0.4 && r.largura <= largura, largura + " " + onde + " " + JSON.stringify(r));
    }
    if (largura === 640) {
      // A coluna do nome, a que fica quando a tabela desliza, tem largura para um nome.
      await pagina.check("#vistaTabela");
      const nome = await linhas(pagina).first().locator("td").nth(1).evaluate((td) => td.getBoundingClientRect().width);
      assert.ok(nome >= 160, String(nome));
      await a.capturar(pagina, "painel-2-zoom-200");
    }
  }
  await pagina.setViewportSize({ width: 1280, height: 900 });

  // Do topo das fichas, um salto leva ao «Calcular»; daí, Tab leva aos outros botões.
  await a.calcularEEsperar(pagina);
  await pagina.focus("#vistaFichas");
  await pagina.keyboard.press("Shift+Tab");
  assert.equal(await pagina.evaluate(() => document.activeElement.id), "saltarAcoes");
  assert.equal(await pagina.locator("#saltarAcoes").isVisible(), true);
  await pagina.keyboard.press("Enter");
  assert.equal(await pagina.evaluate(() => document.activeElement.id), "btnCalcular");
  await pagina.keyboard.press("Tab");
  await pagina.keyboard.press("Tab");
  // Com um cálculo feito, o relatório também está na barra, antes dos documentos.
  assert.equal(await pagina.evaluate(() => document.activeElement.id), "btnRelatorio");
  await pagina.keyboard.press("Tab");
  assert.equal(await pagina.evaluate(() => document.activeElement.id), "btnDocumentos");
  await pagina.keyboard.press("Enter");
  // O cálculo deu os documentos: o formulário, os modelos das obrigações e a carta aos fornecedores.
  assert.equal(await pagina.locator("#listaDocs button").first().innerText(), "📋 Formulário de Comunicação à APA");
  const modelos = (seletor) => pagina.locator(seletor).evaluateAll((bs) => [...new Set(bs.map((b) => b.dataset.modelo))].sort());
  assert.deepEqual(await modelos("#listaDocs button[data-modelo]"), (await modelos("#obrigacoes button[data-modelo]")).concat("pedido-fds").sort());
  const destino = amb.raiz;
  const { nome } = await a.descarregar(pagina, () => pagina.click('#listaDocs button[data-doc="formulario"]'), destino);
  assert.equal(nome, "Formulario_Comunicacao_APA_pre-preenchido.xlsx");
  await pagina.keyboard.press("Escape");
  assert.equal(await pagina.locator("#menuDocs").getAttribute("open"), null);

  // Aberto do último botão da barra, o menu cabe na janela, também a 200 %.
  for (const [largura, altura] of [[1280, 900], [640, 450]]) {
    await pagina.setViewportSize({ width: largura, height: altura });
    await pagina.click("#btnDocumentos");
    const r = await pagina.evaluate(() => {
      const m = document.getElementById("listaDocs").getBoundingClientRect();
      return { esquerda: m.left, direita: m.right, janela: document.documentElement.clientWidth, pagina: document.documentElement.scrollWidth };
    });
    assert.ok(r.esquerda >= 0 && r.direita <= r.janela && r.pagina <= largura, largura + " " + JSON.stringify(r));
    if (largura === 640) await a.capturar(pagina, "painel-2-documentos-200");
    await pagina.keyboard.press("Escape");
  }
  // Um clique fora fecha-o, como a qualquer menu (aberto, tapa a página por baixo).
  await pagina.click("#btnDocumentos");
  await pagina.click("#titulo3");
  assert.equal(await pagina.locator("#menuDocs").getAttribute("open"), null);
  await pagina.setViewportSize({ width: 1280, height: 900 });

  // Uma edição depois do cálculo: os documentos do menu esperam pelo novo cálculo.
  await linha(pagina, "ensaio_004.pdf").locator('input[data-acao="quantidade"]').fill("2");
  await pagina.click("#btnDocumentos");
  assert.ok(await pagina.locator("#listaDocs button").evaluateAll((bs) => bs.every((b) => b.disabled)));
  await pagina.click("#btnDocumentos");
});

test("da confirmação da exportação abre-se a pasta de saída; uma falha diz-se em português", async () => {
  const { pagina, sessao, servico, fds } = amb;
  await pagina.click("#btnExportar");
  await pagina.waitForFunction(() => document.getElementById("girador").hidden && !document.getElementById("exportacao").hidden);
  assert.match(await pagina.locator("#textoExportacao").innerText(), /^Exportado\./);
  const saida = path.join(fds, "kaldro_output");

  await pagina.click("#btnAbrirSaida");
  await pagina.waitForFunction(() => document.getElementById("estadoAbrirSaida").textContent !== "");
  assert.equal(await pagina.locator("#estadoAbrirSaida").innerText(), "Pasta aberta no gestor de ficheiros.");
  assert.equal(abertos(), saida + "/\n");

  fs.writeFileSync(path.join(bin, "codigo"), "4");
  await pagina.click("#btnAbrirSaida");
  await pagina.waitForFunction(() => document.getElementById("estadoAbrirSaida").textContent !== "" &&
    !document.getElementById("btnAbrirSaida").disabled);
  assert.equal(await pagina.locator("#estadoAbrirSaida").innerText(),
    "Não foi possível abrir o gestor de ficheiros neste computador. Abra a pasta à mão: " + saida);
  await a.capturar(pagina, "painel-3-exportacao");

  await pagina.click("#btnFecharExportacao");
  assert.equal(await pagina.locator("#exportacao").isHidden(), true);
  assert.equal(await pagina.evaluate(() => document.activeElement.id), "btnExportar");
  assert.deepEqual(sessao.errosJS, []);
  assert.deepEqual(sessao.alertas, []);
  assert.deepEqual(a.pedidosAlheios(sessao.pedidos, servico.base), []);
});
