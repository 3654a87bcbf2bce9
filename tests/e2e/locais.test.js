// Locais de armazenagem e edição em bloco no Chromium, contra o kaldro-web
// verdadeiro: um produto repartido por dois locais soma-os na ficha e no cálculo,
// com a nota 3 decidida num dos locais; a edição em bloco muda os produtos
// escolhidos pelos filtros num só pedido, que a sessão guarda, e desfaz-se; os
// locais voltam numa nova análise da pasta.
"use strict";
const { test, before } = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const a = require("./apoio.js");

const amb = a.montarAmbiente("kaldro-locais-");
let fds, sessao, pagina;
before(async () => ({ fds, sessao, pagina } = await amb.montar()));

const metanol = () => a.ficha(pagina, "metanol_tecnico.pdf");
const sessaoGuardada = () => JSON.parse(fs.readFileSync(path.join(fds, "kaldro_sessao.json"), "utf8"));

// Preenche a linha k da tabela dos locais da ficha.
async function preencherLocal(cartao, k, nome, quantidade, unidade) {
  const linha = cartao.locator('tr[data-local="' + k + '"]');
  await linha.locator('input[data-acao="local-nome"]').fill(nome);
  await linha.locator('select[data-acao="local-unidade"]').selectOption(unidade);
  await linha.locator('input[data-acao="local-quantidade"]').fill(quantidade);
  return linha;
}

test("um produto em dois locais: a soma na ficha e no resultado, a nota 3 num só local", async () => {
  await a.analisarPasta(pagina, fds);
  await pagina.check("#vistaFichas");
  const cartao = metanol();
  await cartao.locator('input[data-acao="quantidade"]').fill("40");
  await cartao.locator('input[data-acao="local-nome"]').fill("Tanque T-2");
  await cartao.getByRole("button", { name: "Repartir por vários locais" }).click();
  // A quantidade do produto passou para o primeiro local; o segundo está por preencher.
  assert.equal(await cartao.locator('tr[data-local="0"] input[data-acao="local-nome"]').inputValue(), "Tanque T-2");
  assert.equal(await cartao.locator('tr[data-local="0"] input[data-acao="local-quantidade"]').inputValue(), "40");
  assert.equal(await cartao.locator('input[data-acao="quantidade"]').count(), 0);
  assert.match(await cartao.locator(".limiar-caixa").innerText(), /Indique a quantidade de 1 local/);

  // Entrada 22 (metanol): 500 t, 2 % = 10 t. 12 000 kg ficam acima; 5 000 kg, dentro.
  const armazem = await preencherLocal(cartao, 1, "Armazém B", "12.000", "kg");
  await armazem.locator('input[data-acao="local-excluir"]').check();
  assert.match(await cartao.locator("output").innerText(), /^52 t em 2 locais$/);
  await armazem.locator('input[data-acao="local-quantidade"]').fill("5.000");
  assert.equal(await armazem.locator('[id^="l2pc1-"]').innerText(), "fora do cálculo (≤ 2 %)");
  await armazem.locator('input[data-acao="local-justificacao"]').fill("armário corta-fogo, longe do parque");
  assert.match(await cartao.locator("output").innerText(), /^40 t em 2 locais$/);
  // Uma quantidade recusada num local não entra na soma e o cálculo espera por ela.
  await armazem.locator('input[data-acao="local-quantidade"]').fill("5,000,0");
  assert.match(await cartao.locator(".limiar-caixa").innerText(), /Quantidade de um local recusada/);
  await pagina.click("#btnCalcular");
  assert.equal(await pagina.locator("#avisoCalculo").isHidden(), false);
  await armazem.locator('input[data-acao="local-quantidade"]').fill("5.000");

  const [pedido] = await Promise.all([pagina.waitForRequest("**/api/calcular"), a.calcularEEsperar(pagina)]);
  const enviado = pedido.postDataJSON().produtos.find((p) => p.ficheiro === "metanol_tecnico.pdf");
  assert.deepEqual(enviado.locais.map((l) => [l.nome, l.quantidade, l.unidade, l.excluir2pc]),
    [["Tanque T-2", 40, "ton", false], ["Armazém B", 5000, "kg", true]]);
  const linha = pagina.locator("#tabelaItens tbody tr", { hasText: "Metanol Técnico" });
  assert.deepEqual(await linha.locator(".locais-resultado li").allInnerTexts(),
    ["Tanque T-2 — 40 t", "Armazém B — 5 t · fora do cálculo (nota 3)"]);
  assert.equal(await linha.locator("td").nth(1).innerText(), "40");
  assert.match(await linha.innerText(), /Armazém B: excluído do cálculo ao abrigo da nota 3: 5 t ≤ 2 % .* justificação: armário corta-fogo/);
  await a.capturar(pagina, "locais-1-resultado");
});

test("a 200 %, os locais e os componentes a corrigir ficam dentro da ficha, com os títulos legíveis", async () => {
  // 1280 × 900 a 200 % são 640 × 450 px de CSS.
  await pagina.setViewportSize({ width: 640, height: 450 });
  const cartao = metanol();
  await cartao.locator("details.correcao > summary").click();
  const medidas = await cartao.evaluate((art) => {
    const direita = art.getBoundingClientRect().right;
    const fora = (seletor) => [...art.querySelectorAll(seletor)].filter((e) => e.getBoundingClientRect().right > direita + 0.5)
      .map((e) => (e.getAttribute("aria-label") || e.textContent).trim());
    const cortados = [...art.querySelectorAll(".locais th")].filter((th) => th.scrollWidth > th.clientWidth).map((th) => th.textContent);
    return { fora: fora(".linha-comp > *, .locais .tabela-envolta"), cortados };
  });
  assert.deepEqual(medidas, { fora: [], cortados: [] });
  // A tabela dos locais desliza dentro da ficha, e o último botão chega-se.
  const retirar = cartao.locator('button[data-botao="local-retirar"]').last();
  await retirar.scrollIntoViewIfNeeded();
  assert.equal(await retirar.isVisible(), true);
  await a.capturar(pagina, "locais-1-zoom-200");
  await cartao.locator("details.correcao > summary").click();
  await pagina.setViewportSize({ width: 1280, height: 900 });
});

test("edição em bloco dos produtos Seveso: um pedido, guardado na sessão, e desfeito", async () => {
  await pagina.check("#vistaTabela");
  await pagina.check("#filtroSeveso");
  await pagina.click("#btnSelecionarVisiveis");
  const seveso = await pagina.locator("#tabelaProdutos tbody tr").count();
  assert.ok(seveso >= 3, String(seveso));
  assert.equal(await pagina.locator("#contagemSelecao").innerText(), seveso + " produtos selecionados.");
  await pagina.selectOption("#blocoArmazenagem", "Silo");
  await pagina.selectOption("#blocoIncluir", "nao");
  await pagina.fill("#blocoLocal", "Parque Norte");

  const pedidos = [];
  pagina.on("request", (r) => { if (r.url().endsWith("/api/editar-em-bloco")) pedidos.push(r.postDataJSON()); });
  await Promise.all([pagina.waitForResponse("**/api/editar-em-bloco"), pagina.click("#btnAplicarBloco")]);
  assert.equal(pedidos.length, 1);
  assert.equal(pedidos[0].ficheiros.length, seveso);
  assert.match(await pagina.locator("#estadoBloco").innerText(),
    new RegExp("^" + seveso + " produtos mudados\\. Metanol Técnico: está em vários locais"));
  assert.equal(await pagina.locator("#desatualizado").isHidden(), false);
  // A tabela e a sessão já têm a edição; o metanol repartido mantém os seus dois locais.
  for (const inc of await pagina.locator('#tabelaProdutos input[data-acao="incluir"]').all()) {
    assert.equal(await inc.isChecked(), false);
  }
  let guardada = sessaoGuardada();
  const sev = guardada.filter((p) => p.classificacao && p.classificacao.ehSeveso);
  assert.ok(sev.every((p) => p.tipoArmazenagem === "Silo" && p.incluir === false), JSON.stringify(sev.map((p) => p.tipoArmazenagem)));
  const m = guardada.find((p) => p.ficheiro === "metanol_tecnico.pdf");
  assert.deepEqual(m.locais.map((l) => [l.nome, l.tipoArmazenagem]), [["Tanque T-2", "Silo"], ["Armazém B", "Silo"]]);
  const diluente = guardada.find((p) => p.ficheiro === "diluente_x200.pdf");
  assert.deepEqual(diluente.locais.map((l) => l.nome), ["Parque Norte"]);
  await a.capturar(pagina, "locais-2-edicao-em-bloco");

  await Promise.all([pagina.waitForResponse("**/api/editar-em-bloco"), pagina.click("#btnDesfazerBloco")]);
  assert.match(await pagina.locator("#estadoBloco").innerText(), /^Desfeita a última edição em bloco/);
  assert.equal(await pagina.locator("#btnDesfazerBloco").isDisabled(), true);
  guardada = sessaoGuardada();
  assert.ok(guardada.filter((p) => p.classificacao && p.classificacao.ehSeveso).every((p) => p.tipoArmazenagem !== "Silo" && p.incluir));
  assert.equal(guardada.find((p) => p.ficheiro === "diluente_x200.pdf").locais, undefined);
  assert.deepEqual(guardada.find((p) => p.ficheiro === "metanol_tecnico.pdf").locais.map((l) => l.tipoArmazenagem), ["", ""]);
});

test("os locais voltam numa nova análise da pasta, e um só local devolve a quantidade ao produto", async () => {
  await pagina.uncheck("#filtroSeveso");
  await a.analisarPasta(pagina, fds);
  await pagina.check("#vistaFichas");
  const cartao = metanol();
  assert.equal(await cartao.locator('tr[data-local="1"] input[data-acao="local-quantidade"]').inputValue(), "5.000");
  assert.equal(await cartao.locator('tr[data-local="1"] input[data-acao="local-excluir"]').isChecked(), true);
  await cartao.getByRole("button", { name: "Retirar o local «Armazém B»" }).click();
  assert.equal(await cartao.locator('input[data-acao="quantidade"]').inputValue(), "40");
  assert.equal(await cartao.locator('input[data-acao="local-nome"]').inputValue(), "Tanque T-2");
  assert.deepEqual(sessao.errosJS, []);
});
