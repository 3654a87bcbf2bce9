// A lista de existências de exemplo importada pela página sobre as FDS de exemplo:
// as colunas propostas, cada linha com o seu produto antes de aplicar, as que não
// têm produto, os produtos sem linha, e as quantidades só depois de «Aplicar».
"use strict";
const { test, before } = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const a = require("./apoio.js");

const amb = a.montarAmbiente("kaldro-importar-");
let raiz, pagina, exemplos;
before(async () => {
  ({ raiz, pagina } = await amb.montar());
  const origem = process.env.KALDRO_EXEMPLOS;
  assert.ok(origem && fs.existsSync(path.join(origem, "Lista_Existencias.csv")), "faltam os exemplos: " + origem);
  exemplos = path.join(raiz, "exemplos");
  fs.mkdirSync(exemplos);
  // A cópia digitalizada fica de fora: o OCR tem testes próprios e prazo por página.
  for (const f of fs.readdirSync(origem).filter((f) => !f.includes("digitalizada"))) {
    fs.copyFileSync(path.join(origem, f), path.join(exemplos, f));
  }
});

const quantidade = (ficheiro) => a.ficha(pagina, ficheiro).locator('input[data-acao="quantidade"]');

test("importar a lista de exemplo: pré-visualização sem mudar nada, depois aplicar", async () => {
  await a.analisarPasta(pagina, exemplos);
  await pagina.click("#btnImportar");
  // O botão de escolher diz-se em português em qualquer browser, e o campo chega-se pelo teclado.
  assert.equal(await pagina.locator("#rotuloLista").innerText(), "Escolher o ficheiro da lista…");
  assert.equal(await pagina.locator("#nomeLista").innerText(), "Nenhum ficheiro escolhido.");
  assert.equal(await pagina.getByLabel("Escolher o ficheiro da lista…").getAttribute("id"), "ficheiroLista");
  await pagina.setInputFiles("#ficheiroLista", path.join(exemplos, "Lista_Existencias.csv"));
  await pagina.waitForSelector("#previsaoLista table");
  assert.equal(await pagina.locator("#nomeLista").innerText(), "Lista_Existencias.csv");

  // As colunas propostas a partir dos títulos da quarta linha.
  assert.equal(await pagina.inputValue("#cabecalhoLista"), "4");
  assert.equal(await pagina.locator('#mapeamentoLista select[data-campo="quantidade"] option:checked').innerText(), "Quantidade");
  assert.equal(await pagina.locator('#mapeamentoLista select[data-campo="local"] option:checked').innerText(), "Localização");

  const linhas = await pagina.locator("#previsaoLista tbody tr").allInnerTexts();
  assert.equal(linhas.length, 7);
  assert.match(linhas[0], /^5\tAcetona técnica 99,5 % · 67-64-1\t1[  ]?200 kg\tArmazém B\tAcetona Técnica 99,5 % \(pelo CAS\)$/);
  assert.match(linhas[4], /Lixívia Industrial 15 % \(pelo nome\)$/);
  assert.match(linhas[6], /^11\tPapel de limpeza\t40 — a unidade «un» não é de massa nem de volume\tArmazém A\tnenhum$/);
  const resumo = await pagina.locator("#previsaoLista").innerText();
  assert.match(resumo, /5 produtos a receber quantidade · 1 linha sem produto · 4 produtos sem linha · linhas de totais postas de parte: 13/);
  // A lista não traz a ficha antiga nem as duas versões do diluente dos exemplos.
  assert.match(resumo, /Sem linha na lista: Desengordurante Industrial D7, Diluente Celuloso DC-30 \(Diluente_Celuloso_DC30_FDS_v1\.pdf\), Diluente Celuloso DC-30 \(Diluente_Celuloso_DC30_FDS_v2\.pdf\), Detergente Neutro Multiusos Aquaclean/);
  // Nada mudou ainda.
  assert.equal(await quantidade("Acetona_Tecnica_FDS.pdf").inputValue(), "");
  await a.capturar(pagina, "importar-1-previsao");

  await pagina.click("#btnAplicarLista");
  await pagina.waitForFunction(() => document.getElementById("previsaoLista").innerText.startsWith("Quantidades aplicadas"));
  assert.equal(await pagina.locator("#previsaoLista").innerText(), "Quantidades aplicadas a 5 produtos.");
  assert.match(await quantidade("Acetona_Tecnica_FDS.pdf").inputValue(), /^1[. \u00a0]?200$/);
  assert.equal(await a.ficha(pagina, "Acetona_Tecnica_FDS.pdf").locator('select[data-acao="unidade"]').inputValue(), "kg");
  const sessao = JSON.parse(fs.readFileSync(path.join(exemplos, "kaldro_sessao.json"), "utf8"));
  const gasoleo = sessao.find((p) => p.ficheiro === "Gasoleo_Rodoviario_FDS.pdf");
  assert.deepEqual(gasoleo.locais.map((l) => [l.nome, l.quantidade, l.unidade]), [["Tanque T-1", 40, "ton"], ["Tanque T-2", 25, "ton"]]);
  assert.equal(gasoleo.tipoArmazenagem, "Reservatório atmosférico");
  // A ficha mostra os dois tanques da lista como locais do produto.
  const locais = a.ficha(pagina, "Gasoleo_Rodoviario_FDS.pdf").locator('input[data-acao="local-nome"]');
  assert.deepEqual(await locais.evaluateAll((l) => l.map((e) => e.value)), ["Tanque T-1", "Tanque T-2"]);
  await a.capturar(pagina, "importar-2-aplicada");
});

test("uma lista que não se lê diz porquê e não muda nada", async () => {
  const antes = fs.readFileSync(path.join(exemplos, "kaldro_sessao.json"), "utf8");
  const estragada = path.join(raiz, "estragada.xlsx");
  fs.writeFileSync(estragada, "isto não é um livro");
  await pagina.setInputFiles("#ficheiroLista", estragada);
  await pagina.waitForSelector("#previsaoLista .erro");
  assert.match(await pagina.locator("#previsaoLista").innerText(), /^A lista não foi importada: a lista não se lê: não é um livro XLSX: /);
  assert.equal(await pagina.locator("#btnAplicarLista").isHidden(), true);
  // A pré-visualização guarda antes os produtos à vista, que são os mesmos.
  assert.deepEqual(JSON.parse(fs.readFileSync(path.join(exemplos, "kaldro_sessao.json"), "utf8")).map((p) => p.quantidade),
    JSON.parse(antes).map((p) => p.quantidade));
});

test("duas fichas do mesmo produto sem linha distinguem-se pelo ficheiro", async () => {
  const pasta = path.join(raiz, "duas");
  fs.mkdirSync(pasta);
  fs.copyFileSync(path.join(exemplos, "Metanol_FDS.pdf"), path.join(pasta, "Metanol_FDS.pdf"));
  fs.copyFileSync(path.join(exemplos, "Metanol_FDS.pdf"), path.join(pasta, "Metanol_copia.pdf"));
  fs.copyFileSync(path.join(exemplos, "Lista_Existencias.csv"), path.join(pasta, "Lista_Existencias.csv"));
  await a.analisarPasta(pagina, pasta);
  await pagina.setInputFiles("#ficheiroLista", path.join(pasta, "Lista_Existencias.csv"));
  await pagina.waitForSelector("#previsaoLista table");
  assert.match(await pagina.locator("#previsaoLista").innerText(),
    /Sem linha na lista: Metanol Puro \(Metanol_copia\.pdf\), Metanol Puro \(Metanol_FDS\.pdf\)|Sem linha na lista: Metanol Puro \(Metanol_FDS\.pdf\), Metanol Puro \(Metanol_copia\.pdf\)/);
});

test("uma linha que serve à ficha e à sua cópia: ambígua com as duas, e quem importa escolhe", async () => {
  const pasta = path.join(raiz, "copia");
  fs.mkdirSync(pasta);
  fs.copyFileSync(path.join(exemplos, "Acetona_Tecnica_FDS.pdf"), path.join(pasta, "Acetona_Tecnica_FDS.pdf"));
  fs.copyFileSync(path.join(exemplos, "Acetona_Tecnica_FDS.pdf"), path.join(pasta, "Acetona_copia.pdf"));
  fs.copyFileSync(path.join(exemplos, "Lista_Existencias.csv"), path.join(pasta, "Lista_Existencias.csv"));
  await a.analisarPasta(pagina, pasta);
  await pagina.setInputFiles("#ficheiroLista", path.join(pasta, "Lista_Existencias.csv"));
  // A tabela da pré-visualização anterior ainda está à vista: espera-se pela escolha.
  const escolha = pagina.getByLabel("Ficha da linha 5");
  await escolha.waitFor();
  assert.deepEqual(await escolha.locator("option").allInnerTexts(),
    ["— escolher a ficha —", "Acetona Técnica 99,5 % (Acetona_copia.pdf)", "Acetona Técnica 99,5 % (Acetona_Tecnica_FDS.pdf)"]);
  assert.match(await pagina.locator("#previsaoLista tbody tr", { hasText: "Acetona técnica" }).innerText(),
    /Ambígua: o CAS 67-64-1 é de 2 produtos/);
  assert.equal(await pagina.locator("#btnAplicarLista").isHidden(), true);

  await escolha.selectOption("Acetona_copia.pdf");
  await pagina.waitForFunction(() => document.getElementById("previsaoLista").innerText.includes("(escolhida)"));
  assert.equal(await pagina.getByLabel("Ficha da linha 5").inputValue(), "Acetona_copia.pdf");
  assert.match(await pagina.locator("#previsaoLista").innerText(), /1 produto a receber quantidade/);
  assert.match(await pagina.locator("#previsaoLista").innerText(), /Sem linha na lista: .*Acetona Técnica 99,5 % \(Acetona_Tecnica_FDS\.pdf\)/);
  await pagina.click("#btnAplicarLista");
  await pagina.waitForFunction(() => document.getElementById("previsaoLista").innerText.startsWith("Quantidades aplicadas"));
  assert.match(await quantidade("Acetona_copia.pdf").inputValue(), /^1[. \u00a0]?200$/);
  assert.equal(await quantidade("Acetona_Tecnica_FDS.pdf").inputValue(), "");
});
