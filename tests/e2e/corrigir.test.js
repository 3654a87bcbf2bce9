// Correções à leitura na ficha do produto: os valores escritos verificados pelo
// serviço com a mensagem junto a cada campo, a classificação refeita com o
// valor corrigido, a marca «corrigido» com o valor lido, a correção guardada
// numa nova análise da pasta e reposta ao pedido. Chromium contra o kaldro-web
// verdadeiro.
"use strict";
const { test, before } = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const a = require("./apoio.js");

const amb = a.montarAmbiente("kaldro-corrigir-", "");
let fds, pagina;
before(async () => ({ fds, pagina } = await amb.montar()));

// As categorias da parte 1 da ficha: a escolhida na lista das que têm alternativas, ou o seu distintivo.
const categorias = (cartao) => cartao.locator('.col-dir .cat:has(input[data-acao="categoria"])').evaluateAll((cats) =>
  cats.map((c) => (c.querySelector("select") ? c.querySelector("select").value : c.querySelector(".badge").textContent)));

test("corrigir a leitura: recusas junto ao campo, classificação refeita, correção que fica e se repõe", async () => {
  await a.analisarPasta(pagina, fds);
  let cartao = a.ficha(pagina, "sabao_neutro.pdf");
  assert.equal(await cartao.locator(".prod-cab .badge").innerText(), "não Seveso");
  await cartao.locator("summary", { hasText: "Corrigir a leitura" }).click();

  // Valores que não se leem: cada um com a sua mensagem, e nada muda.
  await cartao.locator('[data-corrigir-campo="frasesH"]').fill("H400, H22");
  await cartao.locator('[data-corrigir-campo="pontoInflamacao"]').fill("12.5");
  await cartao.locator('button[data-corrigir="aplicar"]').click();
  await pagina.waitForFunction(() => document.querySelector('article[data-ficheiro="sabao_neutro.pdf"] [aria-invalid="true"]'));
  cartao = a.ficha(pagina, "sabao_neutro.pdf");
  const frases = cartao.locator('[data-corrigir-campo="frasesH"]');
  assert.equal(await frases.getAttribute("aria-invalid"), "true");
  assert.equal(await cartao.locator("#" + (await frases.getAttribute("aria-describedby"))).innerText(),
    "«H22» não é uma frase de perigo: escreva os códigos como H225 ou EUH066, separados por vírgulas.");
  const inflamacao = cartao.locator('[data-corrigir-campo="pontoInflamacao"]');
  assert.match(await cartao.locator("#" + (await inflamacao.getAttribute("aria-describedby"))).innerText(), /^Escreva um número à portuguesa/);
  // O que se escreveu continua lá, e o produto não mudou.
  assert.equal(await frases.inputValue(), "H400, H22");
  assert.equal(await cartao.locator(".prod-cab .badge").innerText(), "não Seveso");
  assert.equal(await cartao.locator(".corrigido").count(), 0);

  // Corrigidos: a frase H acrescentada traz a sua categoria, e o valor lido fica à vista.
  await frases.fill("H400");
  await inflamacao.fill("12,5");
  await cartao.locator('button[data-corrigir="aplicar"]').click();
  await pagina.waitForFunction(() => document.querySelector('article[data-ficheiro="sabao_neutro.pdf"] .corrigido'));
  cartao = a.ficha(pagina, "sabao_neutro.pdf");
  assert.equal(await cartao.locator(".prod-cab .badge").innerText(), "SEVESO");
  assert.deepEqual(await categorias(cartao), ["E1"]);
  assert.equal(await cartao.locator('.corrigido[data-corrigido="frasesH"]').innerText(), "corrigido · lido: sem valor");
  assert.equal(await cartao.locator('.corrigido[data-corrigido="pontoInflamacao"]').innerText(), "corrigido · lido: sem valor");
  assert.match(await cartao.locator(".col-esq dd").first().innerText(), /^H400/);
  assert.match(await cartao.locator("summary").innerText(), /\(2 valores corrigidos\)/);
  assert.equal(await cartao.locator('[role="status"]').innerText(), "Correção guardada; a classificação foi refeita.");

  // Uma nova análise da pasta (a mesma ficha) mantém a correção, sem nada a rever.
  await a.analisarPasta(pagina, fds);
  cartao = a.ficha(pagina, "sabao_neutro.pdf");
  assert.deepEqual(await categorias(cartao), ["E1"]);
  assert.equal(await cartao.locator(".corrigido").count(), 2);
  assert.equal(await cartao.locator(".corrigido.rever").count(), 0);

  // No resultado, a correção não é um ponto a confirmar; repô-la volta à leitura.
  await cartao.locator('input[data-acao="quantidade"]').fill("150");
  await a.calcularEEsperar(pagina);
  assert.ok(!(await pagina.locator("#pontos").innerText()).includes("Sabão Neutro"));
  await cartao.locator("summary", { hasText: "Corrigir a leitura" }).click();
  await cartao.locator('button[data-corrigir="repor"][data-campo="frasesH"]').click();
  await pagina.waitForFunction(() => document.querySelectorAll('article[data-ficheiro="sabao_neutro.pdf"] .corrigido').length === 1);
  // Sem frases H, o ponto de inflamação corrigido (12,5 °C) propõe por si o líquido inflamável.
  cartao = a.ficha(pagina, "sabao_neutro.pdf");
  assert.deepEqual(await categorias(cartao), ["P5c"]);
  assert.equal(await pagina.locator("#desatualizado").isVisible(), true);
  await cartao.locator('button[data-corrigir="repor"][data-campo="pontoInflamacao"]').click();
  await pagina.waitForFunction(() => !document.querySelector('article[data-ficheiro="sabao_neutro.pdf"] .corrigido'));
  cartao = a.ficha(pagina, "sabao_neutro.pdf");
  assert.equal(await cartao.locator(".prod-cab .badge").innerText(), "não Seveso");
  assert.deepEqual(await categorias(cartao), []);
  await a.capturar(pagina, "correcoes-leitura");
});

test("uma ficha que mudou depois da correção: a correção fica, marcada a rever, até a manter", async () => {
  await a.analisarPasta(pagina, fds);
  let cartao = a.ficha(pagina, "tinta_azul.pdf");
  await cartao.locator("summary", { hasText: "Corrigir a leitura" }).click();
  await cartao.locator('[data-corrigir-campo="densidade"]').fill("1,35");
  await cartao.locator('button[data-corrigir="aplicar"]').click();
  await pagina.waitForFunction(() => document.querySelector('article[data-ficheiro="tinta_azul.pdf"] .corrigido'));

  // Uma nova revisão do PDF (outros bytes, a mesma leitura).
  fs.appendFileSync(path.join(fds, "tinta_azul.pdf"), "\n% revisão 2\n");
  await a.analisarPasta(pagina, fds);
  cartao = a.ficha(pagina, "tinta_azul.pdf");
  const marca = cartao.locator('.corrigido[data-corrigido="densidade"]');
  assert.equal(await marca.innerText(), "⚠ a rever · corrigido · lido: 1,2 g/cm³");
  assert.match(await cartao.locator("summary").innerText(), /\(1 valor corrigido, a rever\)/);
  assert.match(await cartao.locator(".col-esq dd", { hasText: "Densidade" }).innerText(), /Densidade: 1,35 g\/cm³/);
  // Na tabela compacta a linha diz o mesmo, com o valor lido no título.
  await pagina.check("#vistaTabela");
  const naTabela = pagina.locator('#tabelaProdutos tr[data-ficheiro="tinta_azul.pdf"] .corrigido');
  assert.equal(await naTabela.innerText(), "⚠ a rever · 1 valor corrigido");
  assert.equal(await naTabela.getAttribute("class"), "corrigido rever");
  assert.match(await naTabela.getAttribute("title"), /^Densidade: 1,35 g\/cm³, lido na ficha: 1,2 g\/cm³ \(corrigido/);
  assert.equal(await pagina.locator('#tabelaProdutos tr[data-ficheiro="sabao_neutro.pdf"] .corrigido').count(), 0);
  await pagina.check("#vistaFichas");
  await cartao.locator('input[data-acao="quantidade"]').fill("10");
  await a.calcularEEsperar(pagina);
  const pontos = await pagina.locator("#pontos li").allInnerTexts();
  assert.ok(pontos.some((t) => t.startsWith("«Tinta Azul Industrial»: densidade corrigida: 1,35 g/cm³ (lido: 1,2 g/cm³)") &&
    t.includes("a rever: a ficha mudou depois da correção")), pontos.join("\n"));

  await cartao.locator("summary", { hasText: "Corrigir a leitura" }).click();
  await cartao.locator('button[data-corrigir="manter"]').click();
  await pagina.waitForFunction(() => !document.querySelector('article[data-ficheiro="tinta_azul.pdf"] .corrigido.rever'));
  cartao = a.ficha(pagina, "tinta_azul.pdf");
  assert.equal(await cartao.locator('.corrigido[data-corrigido="densidade"]').innerText(), "corrigido · lido: 1,2 g/cm³");
});
