// As fichas que envelhecem, na pasta de exemplo e no Chromium: a identidade de
// cada ficha na tabela dos documentos, as antigas e a anterior ao CLP marcadas
// (esta também nos pontos a confirmar), o que pedir a cada fornecedor na página,
// no Excel e na carta (uma por página), as duas versões do diluente lado a lado
// com a antiga fora do cálculo quando aceite, e a revisão do diluente posta no
// lugar da registada, nomeada na comparação com o que só ela muda nas contas.
"use strict";
const { test, before } = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const a = require("./apoio.js");

const amb = a.montarAmbiente("kaldro-revisoes-");
let pagina, exemplos, origem;
const V1 = "Diluente_Celuloso_DC30_FDS_v1.pdf";
const V2 = "Diluente_Celuloso_DC30_FDS_v2.pdf";
const ANTIGA = "Desengordurante_D7_FDS_2008.pdf";

before(async () => {
  ({ pagina } = await amb.montar());
  origem = process.env.KALDRO_EXEMPLOS;
  assert.ok(origem && fs.existsSync(path.join(origem, V2)), "faltam os exemplos: " + origem);
  exemplos = path.join(amb.raiz, "exemplos");
  fs.mkdirSync(exemplos);
  // A cópia digitalizada fica de fora (o OCR tem testes próprios e prazo por página),
  // e a revisão nova do diluente chega mais tarde.
  for (const f of fs.readdirSync(origem).filter((f) => f.endsWith(".pdf") && !f.includes("digitalizada") && f !== V2)) {
    fs.copyFileSync(path.join(origem, f), path.join(exemplos, f));
  }
});

const linhaDoc = (ficheiro) => pagina.locator("#tabelaDocs tbody tr", { hasText: ficheiro });
const celula = (ficheiro, n) => linhaDoc(ficheiro).locator("td").nth(n).innerText();
const limpo = (t) => t.replace(/\s*p\. \d+/g, "").trim();

test("identidade, fichas a renovar, pedidos por fornecedor no Excel e na carta", async () => {
  await a.analisarPasta(pagina, exemplos);
  // Revisão (com a versão) e fornecedor de cada ficha, com a página de onde vieram.
  assert.equal(limpo(await celula(V1, 4)).replace(/\s+/g, " "), "12/05/2020 versão 1.0");
  assert.equal(limpo(await celula(V1, 5)), "Tintas Invenção, S.A.");
  assert.equal((await celula(V1, 6)).trim(), "⚠ revista há mais de 3 anos (12/05/2020)");
  assert.deepEqual((await celula(ANTIGA, 6)).trim().split("\n").filter(Boolean), [
    "⚠ revista há mais de 3 anos (14/05/2008)",
    "⚠ classificação anterior ao CLP (frases R, diretivas 67/548/CEE ou 1999/45/CE): as categorias podem estar erradas",
  ]);
  assert.equal((await celula("Lixivia_Industrial_15_FDS.pdf", 6)).trim(), "");

  const fornecedores = await pagina.locator("#listaPedidos h3").allInnerTexts();
  assert.ok(fornecedores.includes("Manutec Ibérica, Lda.") && fornecedores.includes("Tintas Invenção, S.A."), fornecedores.join(", "));
  const pedidos = {};
  for (const bloco of await pagina.locator("#listaPedidos .pedido").all()) {
    pedidos[await bloco.locator("h3").innerText()] =
      (await bloco.locator("li span.cinza").allInnerTexts()).map((t) => t.replace(/^\(|\)$/g, ""));
  }
  assert.deepEqual(pedidos["Tintas Invenção, S.A."], [V1]);
  assert.ok(pedidos["Manutec Ibérica, Lda."].includes(ANTIGA));

  // 60 t do diluente: a versão 1.0 diz só P5c (5000 t), bem abaixo de qualquer limiar.
  const diluente = a.ficha(pagina, V1);
  await diluente.locator('select[data-acao="unidade"]').selectOption("ton");
  await diluente.locator('input[data-acao="quantidade"]').fill("60");
  await a.calcularEEsperar(pagina);
  assert.match(await pagina.locator("#nivelConhecido").innerText(), /«Não abrangido»/);
  // A ficha anterior ao CLP é um ponto em aberto do veredicto, com a linha que o mostra.
  const pontos = await pagina.locator("#pontos li").allInnerTexts();
  assert.ok(pontos.some((t) => /^«Desengordurante Industrial D7»: classificação anterior ao CLP: as categorias podem estar erradas — «.+», página \d+; peça ao fornecedor a ficha atual\.$/.test(t)),
    pontos.join("\n"));

  // A carta: a página do operador e uma por fornecedor, com as fichas do cartão.
  await pagina.click("#btnDocumentos");
  const r = await a.descarregar(pagina, () => pagina.click('#listaDocs button[data-modelo="pedido-fds"]'), amb.raiz);
  await pagina.keyboard.press("Escape");
  assert.equal(r.nome, "Pedido_FDS_atualizada_fornecedores.docx");
  const paginas = a.lerPacote(r.caminho).xml["word/document.xml"].split("<w:pageBreakBefore/>")
    .map((x) => x.replace(/<[^>]+>/g, " ").replace(/\s+/g, " "));
  assert.equal(paginas.length, 1 + fornecedores.length);
  fornecedores.forEach((f, i) => {
    const carta = paginas[i + 1];
    assert.ok(carta.includes("Ao cuidado de: " + f), carta);
    for (const ficheiro of pedidos[f]) assert.ok(carta.includes(ficheiro), f + ": " + ficheiro);
    for (const [outro, fichas] of Object.entries(pedidos)) {
      if (outro !== f) for (const ficheiro of fichas) assert.ok(!carta.includes(ficheiro), f + " com " + ficheiro);
    }
  });

  // O Excel exportado tem a mesma lista numa folha.
  await pagina.click("#btnExportar");
  await pagina.waitForFunction(() => document.getElementById("girador").hidden && !document.getElementById("exportacao").hidden);
  const livro = a.lerPacote(path.join(exemplos, "kaldro_output", "Inventario_Seveso.xlsx"));
  assert.ok(/<sheet [^>]*name="Pedidos de FDS"/.test(livro.xml["xl/workbook.xml"]));
  for (const f of fornecedores.concat([ANTIGA, V1])) assert.ok(livro.texto.includes(f), f);
  await pagina.click("#btnFecharExportacao");

  await pagina.fill("#notaRegisto", "antes da revisão do diluente");
  await pagina.click("#btnRegistar");
  await pagina.waitForFunction(() => document.querySelectorAll("#tabelaAvaliacoes tbody tr").length === 1);
});

test("as duas versões do diluente lado a lado; aceite, a antiga sai do cálculo", async () => {
  fs.copyFileSync(path.join(origem, V2), path.join(exemplos, V2));
  await a.analisarPasta(pagina, exemplos);
  const par = pagina.locator('#listaVersoes .versoes[data-antiga="' + V1 + '"]');
  const tabela = await par.locator("tbody").innerText();
  assert.match(tabela, new RegExp("Ficheiro\\t" + V1 + "\\t" + V2));
  assert.match(tabela, /Versão\t1\.0\t2\.0/);
  assert.match(tabela, /Revisão\t12\/05\/2020\t03\/09\/2024/);
  const mudou = await par.locator("li").allInnerTexts();
  for (const d of ["frases H: acrescentadas H331", "componente acrescentado: Metanol, CAS 67-56-1 (10–20 %)", "ponto de inflamação: 4 °C → 2 °C"]) {
    assert.ok(mudou.includes(d), d + "\n" + mudou.join("\n"));
  }
  assert.ok(mudou.some((d) => /^categorias: P5c → .*H2/.test(d)), mudou.join("\n"));

  // O par é uma só pergunta nos pontos a confirmar: a da versão substituída, e não
  // também a de um possível duplicado.
  const sobreOPar = async () => (await pagina.locator("#pontos li").allInnerTexts()).filter((t) => t.includes(V1));
  await a.calcularEEsperar(pagina);
  let pontos = await sobreOPar();
  assert.equal(pontos.length, 1, pontos.join("\n"));
  assert.match(pontos[0], new RegExp("^«Diluente Celuloso DC-30» \\(" + V1 + "\\): versão 1\\.0 de 12/05/2020, proposta como substituída por .*" +
    V2 + ".* — versão substituída: as duas contam até aceitar que a antiga sai do cálculo ou dizer que as duas ficam\\.$"));
  assert.equal(await pagina.locator("#pontos li.duplicado").count(), 0);

  // Recusada, as duas ficam e o par passa a ser a pergunta da mesma existência.
  await par.locator('button[data-versao="recusar"]').click();
  await par.locator('button[data-versao="repor"]').waitFor();
  await a.calcularEEsperar(pagina);
  pontos = await sobreOPar();
  assert.equal(pontos.length, 2, pontos.join("\n"));
  assert.match(pontos[0], / — confirmado: as duas versões contam$/);
  assert.equal(await pagina.locator("#pontos li.duplicado", { hasText: V1 }).count(), 1);
  const recusada = JSON.parse(fs.readFileSync(path.join(exemplos, "kaldro_sessao.json"), "utf8")).find((p) => p.ficheiro === V1);
  assert.equal(recusada.naoSubstituidaPor, V2);
  assert.equal(recusada.incluir, true);
  await par.locator('button[data-versao="repor"]').click();

  await par.locator('button[data-versao="aceitar"]').click();
  await par.locator('button[data-versao="repor"]').waitFor();
  assert.equal(await a.ficha(pagina, V1).locator('input[data-acao="incluir"]').isChecked(), false);
  await a.calcularEEsperar(pagina);
  // Só a versão nova fica no detalhe do resultado, e a escolha na sessão.
  assert.equal(await pagina.locator("#tabelaItens tbody tr", { hasText: "Diluente Celuloso DC-30" }).count(), 1);
  const guardada = JSON.parse(fs.readFileSync(path.join(exemplos, "kaldro_sessao.json"), "utf8")).find((p) => p.ficheiro === V1);
  assert.equal(guardada.incluir, false);
  assert.equal(guardada.substituidaPor, V2);
  assert.equal(guardada.naoSubstituidaPor, undefined);
  pontos = await sobreOPar();
  assert.equal(pontos.length, 1, pontos.join("\n"));
  assert.match(pontos[0], / — confirmado: fora do cálculo, substituída por «Diluente Celuloso DC-30» \(/);

  // Desfeito, a antiga volta a contar; a revisão nova sai da pasta.
  await pagina.locator('#listaVersoes .versoes[data-antiga="' + V1 + '"] button[data-versao="repor"]').click();
  await pagina.locator('#listaVersoes .versoes[data-antiga="' + V1 + '"] button[data-versao="aceitar"]').waitFor();
  assert.equal(await a.ficha(pagina, V1).locator('input[data-acao="incluir"]').isChecked(), true);
  await a.calcularEEsperar(pagina);
  fs.rmSync(path.join(exemplos, V2));
});

test("a revisão do diluente no lugar da registada é nomeada com o que muda nas contas", async () => {
  // O fornecedor mandou a versão 2.0, gravada por cima do ficheiro antigo.
  fs.copyFileSync(path.join(origem, V2), path.join(exemplos, V1));
  await a.analisarPasta(pagina, exemplos);
  assert.equal(await pagina.locator("#cartaoVersoes").isHidden(), true);
  assert.equal(await a.ficha(pagina, V1).locator('input[data-acao="quantidade"]').inputValue(), "60");
  await a.calcularEEsperar(pagina);
  assert.match(await pagina.locator("#nivelConhecido").innerText(), /«Nível inferior»/);
  await pagina.click("#btnComparar");
  await pagina.locator("#tituloComparacao").waitFor();
  const marcadas = await pagina.locator("#alteracoesMarcadas li").allInnerTexts();
  const revista = marcadas.find((t) => t.startsWith("Ficha revista:"));
  assert.ok(revista, marcadas.join("\n"));
  assert.ok(revista.startsWith("Ficha revista: «Diluente Celuloso DC-30» (" + V1 + "), revisão de 12 de maio de 2020 " +
    "(versão 1.0) para 3 de setembro de 2024 (versão 2.0). Mudou: frases H: acrescentadas H331;"), revista);
  assert.match(revista, /O que a revisão muda nas contas: .*O nível passou de «Não abrangido» para «Nível inferior»/);
  await a.capturar(pagina, "revisoes-ficha-revista");
});
