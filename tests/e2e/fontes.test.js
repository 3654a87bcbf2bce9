// De onde veio cada valor: a marca ao lado do valor mostra, ao passar o rato ou
// com o foco do teclado, a página, a secção e a linha lida, com a ligação que
// abre a ficha nessa página; um valor lido com dúvida fica marcado e é um ponto
// a confirmar do veredicto. Chromium contra o kaldro-web verdadeiro.
"use strict";
const { test, before } = require("node:test");
const assert = require("node:assert/strict");
const a = require("./apoio.js");

const amb = a.montarAmbiente("kaldro-fontes-", "fontes");
let fds, servico, pagina;
before(async () => ({ fds, servico, pagina } = await amb.montar()));

test("a fonte de cada valor à vista com o teclado, a ligação abre a ficha na página, a dúvida é ponto a confirmar", async () => {
  await a.analisarPasta(pagina, fds);
  const cartao = a.ficha(pagina, "propano.pdf");
  const densidade = cartao.locator('.fonte[aria-label*="densidade"]');
  assert.equal(await densidade.locator(".balao").isVisible(), false);
  assert.equal(await densidade.evaluate((e) => e.firstChild.textContent), "⚠ p. 2");

  // Com o foco do teclado o balão abre, e a sua ligação é a paragem seguinte do Tab.
  await cartao.locator('.fonte[aria-label*="ponto de ebulição"]').focus();
  assert.equal(await pagina.evaluate(() => document.activeElement.getAttribute("aria-label")), "Fonte: ponto de ebulição, página 2");
  await pagina.keyboard.press("Tab");
  assert.equal(await pagina.evaluate(() => document.activeElement.textContent), "Abrir a ficha na página 2");
  await pagina.keyboard.press("Tab");
  assert.equal(await pagina.evaluate(() => document.activeElement.getAttribute("aria-label")), "A confirmar: densidade, página 2");
  assert.equal(await densidade.locator(".balao").isVisible(), true);
  const balao = await densidade.locator(".balao").innerText();
  assert.match(balao, /^Página 2, secção 9\n/);
  assert.match(balao, /\(e\) Densidade relativa : 0,58 \(água = 1\)/);
  assert.match(balao, /A confirmar: a ficha também indica 0,0019 g\/cm³ \(vapor\)/);
  const ligacao = densidade.locator("a");
  await ligacao.focus();
  assert.equal(await densidade.locator(".balao").isVisible(), true);
  const href = await ligacao.getAttribute("href");
  assert.match(href, /^\/api\/fds\?pasta=.*&ficheiro=propano\.pdf#page=2$/);
  const pdf = await fetch(servico.base + href.replace(/#.*/, ""));
  assert.equal(pdf.status, 200);
  assert.equal(pdf.headers.get("content-type"), "application/pdf");

  // Lido sem dúvida: só a página; as frases da mesma linha partilham uma marca.
  const frases = cartao.locator('.fonte[aria-label^="Fonte: frase"]');
  assert.equal(await frases.count(), 2);
  assert.equal(await frases.first().evaluate((e) => e.firstChild.textContent), "p. 1");
  await frases.first().hover();
  assert.match(await frases.first().locator(".balao").innerText(), /^Página 1, secção 2\nH220 Gás extremamente inflamável\./);
  // O indício da entrada 18 da parte 2 é o nome do produto, na sua linha.
  assert.equal(await cartao.locator('.fonte[aria-label="Fonte: indício da entrada 18, página 1"] q').innerText(),
    "Nome comercial: Gás Propano Industrial");

  await cartao.locator('input[data-acao="quantidade"]').fill("20");
  await a.calcularEEsperar(pagina);
  const pontos = await pagina.locator("#pontos li").allInnerTexts();
  assert.ok(pontos.includes("«Gás Propano Industrial»: confirmar a densidade: 0,58 g/cm³ lida em «(e) Densidade relativa : 0,58 (água = 1)» " +
    "(página 2); a ficha também indica 0,0019 g/cm³ (vapor)."), pontos.join("\n"));
  await a.capturar(pagina, "fonte-dos-valores");
});
