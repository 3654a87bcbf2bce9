// A mesma existência em duas fichas, no Chromium contra o kaldro-web verdadeiro: o
// possível duplicado é um ponto por decidir que deixa a avaliação incompleta; a
// resposta «mesma existência» conta uma quantidade e marca a outra ficha, fica na
// sessão e volta numa nova análise; desfeita, o ponto volta; «existências
// diferentes» conta ambas e resolve-o.
"use strict";
const { test, before } = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const a = require("./apoio.js");

const amb = a.montarAmbiente("kaldro-existencia-", "existencia");
let fds, pagina;
before(async () => {
  ({ fds, pagina } = await amb.montar());
  // Sem a ficha por ler do conjunto, o que falta ao veredicto é só o que aqui se decide.
  fs.rmSync(path.join(fds, "danificado.pdf"));
});

const ficha = (ficheiro) => a.ficha(pagina, ficheiro);
const duplicados = () => pagina.locator("#pontos li.duplicado");
const sessao = () => JSON.parse(fs.readFileSync(path.join(fds, "kaldro_sessao.json"), "utf8"));
const daSessao = (ficheiro) => sessao().find((p) => p.ficheiro === ficheiro);
const linhasItens = () => pagina.locator("#tabelaItens tbody tr").allInnerTexts();

// Carregar num botão da decisão refaz o cálculo: espera pelo resultado novo.
async function decidir(botao) {
  const antes = await pagina.locator("#resultado").innerHTML();
  await duplicados().first().getByRole("button", { name: botao }).click();
  await pagina.waitForFunction((h) => document.getElementById("resultado").innerHTML !== h &&
    document.getElementById("girador").hidden, antes);
}

test("duas fichas do mesmo CAS: por decidir, a mesma existência, contar à parte, existências diferentes", async () => {
  await a.analisarPasta(pagina, fds);
  // 3 000 t de P5c em cada uma: juntas passam o limiar inferior (5 000 t), uma só não.
  for (const f of ["acetona_norte.pdf", "acetona_copia.pdf"]) {
    await ficha(f).locator('input[data-acao="quantidade"]').fill("3000");
  }
  await ficha("biocida_lago.pdf").locator('input[data-acao="quantidade"]').fill("10");
  await a.calcularEEsperar(pagina);
  assert.equal(await pagina.locator("#veredicto").innerText(), "Avaliação incompleta: 2 fichas que podem ser a mesma existência");
  assert.match(await pagina.locator("#incompleta").innerText(), /Talvez a mesma existência: acetona_(norte|copia)\.pdf, acetona_(norte|copia)\.pdf/);
  assert.equal(await duplicados().count(), 1);
  assert.match(await duplicados().innerText(),
    /^«[^»]+»: 2 fichas com o mesmo CAS do produto \(acetona_\w+\.pdf, acetona_\w+\.pdf\) — possível duplicado: as quantidades somam-se/);
  assert.equal((await linhasItens()).filter((l) => /acetona/i.test(l)).length, 2);
  await a.capturar(pagina, "mesma-existencia-por-decidir");

  // A mesma existência, contando a da ficha original.
  await duplicados().locator("select").selectOption("acetona_norte.pdf");
  await decidir("Mesma existência");
  assert.equal(await pagina.locator("#veredicto").innerText(), "✔ Estabelecimento NÃO abrangido");
  assert.equal(await duplicados().count(), 0);
  assert.equal(await pagina.locator("#desatualizado").isHidden(), true);
  assert.deepEqual((await linhasItens()).filter((l) => /acetona/i.test(l)).map((l) => l.split("\t")[0]), ["Acetona Técnica Norte"]);
  assert.match(await pagina.locator("#notasResultado").innerText(),
    /«ACETONA 99,5 %» \(acetona_copia\.pdf\): a mesma existência que «Acetona Técnica Norte» \(acetona_norte\.pdf\) — conta uma só vez, com a quantidade de «Acetona Técnica Norte» \(acetona_norte\.pdf\); a desta \(3\s000 t\) não é somada\./);
  assert.equal(daSessao("acetona_copia.pdf").mesmaExistenciaQue, "acetona_norte.pdf");
  assert.equal("mesmaExistenciaQue" in daSessao("acetona_norte.pdf"), false);

  // Na tabela compacta, a linha que não conta diz onde está a quantidade (as 3 000 t
  // escritas nela não se comparam com os limiares), e com a quantidade apagada não
  // passa pelo filtro «sem quantidade».
  await pagina.check("#vistaTabela");
  const limiar = (f) => pagina.locator('#tabelaProdutos tr[data-ficheiro="' + f + '"] td.limiar').innerText();
  assert.equal(await limiar("acetona_copia.pdf"), "na quantidade de «Acetona Técnica Norte»");
  await pagina.locator('#tabelaProdutos tr[data-ficheiro="acetona_copia.pdf"] input[data-acao="quantidade"]').fill("");
  assert.equal(await limiar("acetona_copia.pdf"), "na quantidade de «Acetona Técnica Norte»");
  await pagina.check("#filtroSemQuantidade");
  assert.equal(await pagina.locator('#tabelaProdutos tr[data-ficheiro="acetona_copia.pdf"]').count(), 0);
  await pagina.uncheck("#filtroSemQuantidade");
  await pagina.locator('#tabelaProdutos tr[data-ficheiro="acetona_copia.pdf"] input[data-acao="quantidade"]').fill("3000");
  await pagina.check("#vistaFichas");
  assert.match(await ficha("acetona_copia.pdf").locator(".limiar-caixa").innerText(),
    /^A quantidade desta ficha conta na de «Acetona Técnica Norte» \(acetona_norte\.pdf\), a mesma existência: não se compara à parte com os limiares\.$/);

  // A decisão volta numa nova análise da pasta, na ficha que não conta.
  await a.analisarPasta(pagina, fds);
  const marca = ficha("acetona_copia.pdf").locator(".existencia");
  assert.equal(await marca.innerText(),
    "Mesma existência que «Acetona Técnica Norte» (acetona_norte.pdf): a quantidade desta ficha não é somada outra vez. Contar à parte");
  assert.equal(await ficha("acetona_norte.pdf").locator(".existencia").count(), 0);

  // Desfeita na ficha, o possível duplicado volta a estar por decidir.
  await marca.getByRole("button", { name: "Contar «ACETONA 99,5 %» à parte" }).click();
  assert.equal(await ficha("acetona_copia.pdf").locator(".existencia").count(), 0);
  await a.calcularEEsperar(pagina);
  assert.equal(await duplicados().count(), 1);
  assert.equal("mesmaExistenciaQue" in daSessao("acetona_copia.pdf"), false);

  // Existências diferentes: as duas contam, o ponto fica resolvido.
  await decidir("Existências diferentes");
  assert.equal(await pagina.locator("#veredicto").innerText(), "⚠ Estabelecimento abrangido — NÍVEL INFERIOR");
  assert.equal(await duplicados().count(), 0);
  assert.equal((await linhasItens()).filter((l) => /acetona/i.test(l)).length, 2);
  assert.equal(daSessao("acetona_norte.pdf").existenciaPropria, true);
  assert.equal(daSessao("acetona_copia.pdf").existenciaPropria, true);
  assert.match(await ficha("acetona_copia.pdf").locator(".existencia").innerText(), /^Existência própria/);
});
