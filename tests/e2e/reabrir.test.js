// Uma pasta já trabalhada reabre como ficou, sem «Analisar» nem «Calcular»: as fichas
// que não mudaram vêm guardadas da pasta (nenhuma volta a /api/analisar), com as
// quantidades escritas à portuguesa, o último resultado e as avaliações registadas;
// uma ficha alterada lê-se de novo, e uma retirada deixa o resultado desatualizado.
// Chromium contra o kaldro-web verdadeiro, arrancado de novo como depois de desligar o
// computador (a pasta volta por ser a última listada).
"use strict";
const { test, before } = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const a = require("./apoio.js");

const amb = a.montarAmbiente("kaldro-reabrir-");
let raiz, fds, browser, pagina;
before(async () => ({ raiz, fds, browser, pagina } = await amb.montar()));

const qtd = (p, ficheiro) => a.ficha(p, ficheiro).locator('input[data-acao="quantidade"]');
const veredicto = (p) => p.locator("#veredicto").innerText();

// Desliga o serviço em uso e arranca outro na mesma instalação (o ambiente pára-o no fim).
async function arrancarOutraVez() {
  await amb.servico.parar();
  amb.servico = await a.arrancarServico(raiz);
}

// Arranca o serviço outra vez e abre a página nele; devolve-a (com os pedidos que fez)
// quando a pasta já está aberta.
async function reabrir() {
  await arrancarOutraVez();
  const nova = await a.novaPagina(browser, amb.servico.base);
  await nova.pagina.waitForFunction(() => !document.getElementById("passo2").hidden &&
    !document.getElementById("btnAnalisar").disabled);
  return nova;
}

let antes;
test("primeira vez: análise, quantidades, cálculo e uma avaliação registada", async () => {
  await a.analisarPasta(pagina, fds);
  await qtd(pagina, "metanol_tecnico.pdf").fill("600");
  await a.ficha(pagina, "diluente_x200.pdf").locator('select[data-acao="unidade"]').selectOption("kg");
  await qtd(pagina, "diluente_x200.pdf").fill("40.000");
  await qtd(pagina, "biocida_aqua.pdf").fill("0");
  await a.calcularEEsperar(pagina);
  await pagina.click("#btnRegistar");
  await pagina.waitForFunction(() => document.querySelectorAll("#tabelaAvaliacoes tbody tr").length === 1);
  antes = { veredicto: await veredicto(pagina), itens: await pagina.locator("#tabelaItens").innerText() };
});

test("reaberta: fichas, escolhas, resultado e avaliações logo, sem ler nada outra vez", async () => {
  const { pagina: p, pedidos, errosJS } = await reabrir();
  await p.waitForFunction(() => !document.getElementById("resultado").hidden &&
    document.querySelectorAll("#tabelaAvaliacoes tbody tr").length === 1);
  // Só a ficha danificada, que nenhuma leitura deu, se tenta ler de novo.
  const corpos = pedidos.filter((u) => u.endsWith("/api/analisar") || u.endsWith("/api/calcular"));
  assert.equal(corpos.filter((u) => u.endsWith("/api/calcular")).length, 0);
  assert.equal(corpos.length, 1);
  assert.match(await p.locator("#estado").innerText(), /^7 documentos \(1 lidos agora, 6 já lidos antes\)/);
  assert.equal(await qtd(p, "diluente_x200.pdf").inputValue(), "40.000");
  assert.equal(await qtd(p, "biocida_aqua.pdf").inputValue(), "0");
  assert.equal(await qtd(p, "metanol_tecnico.pdf").inputValue(), "600");
  assert.equal(await veredicto(p), antes.veredicto);
  assert.equal(await p.locator("#tabelaItens").innerText(), antes.itens);
  assert.equal(await p.locator("#desatualizado").isHidden(), true);
  assert.equal(await p.locator("#btnRegistar").isDisabled(), false);
  assert.deepEqual(errosJS, []);
  await a.capturar(p, "reabrir-pasta");
  await p.close();
});

test("uma ficha alterada lê-se de novo; uma retirada deixa o último resultado desatualizado", async () => {
  // Bytes a mais depois do fim: outro ficheiro, a mesma ficha.
  fs.appendFileSync(path.join(fds, "tinta_azul.pdf"), "\n% revisto\n");
  let r = await reabrir();
  await r.pagina.waitForFunction(() => !document.getElementById("resultado").hidden);
  const lidas = r.pedidos.filter((u) => u.endsWith("/api/analisar")).length;
  assert.equal(lidas, 2);  // a alterada e a danificada
  assert.equal(await r.pagina.locator("#desatualizado").isHidden(), true);
  await r.pagina.close();

  fs.rmSync(path.join(fds, "diluente_x200.pdf"));
  r = await reabrir();
  await r.pagina.waitForFunction(() => !document.getElementById("desatualizado").hidden);
  assert.equal(await veredicto(r.pagina), antes.veredicto);
  assert.equal(await a.ficha(r.pagina, "diluente_x200.pdf").count(), 0);
  assert.equal(await r.pagina.locator("#btnRegistar").isDisabled(), true);
  await r.pagina.close();
});

test("uma pasta nunca analisada espera pelo «Analisar»", async () => {
  const { fds: nova } = a.criarPastaFichas("kaldro-reabrir-nova-");
  try {
    // Listada (fica lembrada como a última pasta) mas nunca analisada.
    const lst = await fetch(amb.servico.base + "/api/listar", { method: "POST", body: JSON.stringify({ pasta: nova }) });
    assert.equal(lst.status, 200);
    await arrancarOutraVez();
    const { pagina: p, pedidos } = await a.novaPagina(browser, amb.servico.base);
    await p.waitForTimeout(1000);
    assert.equal(await p.inputValue("#pasta"), nova);
    assert.equal(await p.locator("#passo2").isHidden(), true);
    assert.equal(pedidos.filter((u) => u.endsWith("/api/analisar")).length, 0);
    await p.close();
  } finally {
    a.removerPasta(path.dirname(nova));
  }
});
