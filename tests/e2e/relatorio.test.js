// O relatório da avaliação no Chromium: aberto pela ação da barra depois de um
// cálculo, impresso para PDF pelo próprio Chromium (Page.printToPDF) e lido de
// volta com o pdftotext: tem as partes que o técnico assina e nada da página; e
// um relatório de muitas páginas repete os títulos das tabelas e não corta
// nenhuma linha entre duas páginas.
"use strict";
const { test, before } = require("node:test");
const assert = require("node:assert/strict");
const { execFileSync } = require("node:child_process");
const fs = require("node:fs");
const path = require("node:path");
const a = require("./apoio.js");

const amb = a.montarAmbiente("kaldro-relatorio-");
let pagina;

before(async () => {
  await amb.montar();
  pagina = amb.pagina;
});

// O PDF da página aberta, como «Imprimir → Guardar como PDF» o faz, em páginas de texto.
async function paginasDoPDF(p, nome) {
  const pdf = path.join(amb.raiz, nome + ".pdf");
  await p.pdf({ path: pdf, preferCSSPageSize: true, printBackground: true });
  fs.mkdirSync(a.ARTEFACTOS, { recursive: true });
  fs.copyFileSync(pdf, path.join(a.ARTEFACTOS, nome + ".pdf"));
  fs.writeFileSync(path.join(a.ARTEFACTOS, nome + ".html"), await p.content());
  const texto = execFileSync("pdftotext", ["-layout", pdf, "-"], { encoding: "utf8", maxBuffer: 64 << 20 });
  // Cada página acaba num \f; o que vem depois do último é vazio.
  return texto.split("\f").slice(0, -1);
}

test("o relatório abre-se da barra e imprime-se com as suas partes e sem a página", async () => {
  assert.equal(await pagina.locator("#btnRelatorio").isDisabled(), true);
  await a.analisarPasta(pagina, amb.fds);
  await pagina.locator('article[data-ficheiro="metanol_tecnico.pdf"] input[data-acao="quantidade"]').fill("600");
  await a.calcularEEsperar(pagina);
  assert.equal(await pagina.locator("#btnRelatorio").isDisabled(), false);

  const [relatorio] = await Promise.all([pagina.waitForEvent("popup"), pagina.click("#btnRelatorio")]);
  await relatorio.waitForLoadState();
  assert.match(relatorio.url(), /\/api\/relatorio\?pasta=/);
  assert.equal(await relatorio.locator("h1").innerText(), "Relatório da avaliação de abrangência");
  const paginas = await paginasDoPDF(relatorio, "relatorio-exemplos");
  // O texto corrido: uma frase pode partir-se em duas linhas impressas.
  const texto = paginas.join("\n").replace(/\s+/g, " ");
  for (const parte of [
    "1. Estabelecimento e avaliação", "Data do relatório", "Elaborado por", "2. Resultado",
    // Os outros produtos Seveso ficaram sem quantidade: não é um veredicto.
    "Avaliação incompleta:", "Com o que é conhecido, o nível seria «Nível inferior»",
    "3. Produtos que contam e comparação direta", "Metanol Técnico", "600 t",
    "5. Regra da adição", "7. Pontos em aberto e como ficaram", "por resolver",
    "Linhas para assinar", "Verificado pelo operador", "Assinatura:",
  ]) {
    assert.ok(texto.includes(parte), parte + "\n---\n" + texto);
  }
  assert.match(texto, /Data do relatório \d{1,2} de [a-zç]+ de \d{4}/);
  // Nada da página nem da indicação do ecrã.
  for (const fora of ["Calcular", "Exportar", "Para imprimir ou guardar em PDF"]) {
    assert.ok(!texto.includes(fora), fora);
  }
  // Na largura útil de uma folha A4 (182 mm entre as margens), nenhum título nem nome de
  // ficheiro sai da sua célula: saía para a coluna do lado, e a última coluna ficava cortada.
  await relatorio.emulateMedia({ media: "print" });
  await relatorio.setViewportSize({ width: 688, height: 1000 });
  const transbordam = await relatorio.evaluate(() => [...document.querySelectorAll("th, td")]
    .filter((c) => c.scrollWidth > c.clientWidth + 1).map((c) => c.innerText));
  assert.deepEqual(transbordam, []);
  assert.ok(await relatorio.evaluate(() => [...document.querySelectorAll("table")]
    .every((t) => t.getBoundingClientRect().right <= document.documentElement.clientWidth + 1)));
  await relatorio.close();

  // Uma edição depois do cálculo faz do relatório o de um cálculo que já não está à vista.
  await pagina.locator('article[data-ficheiro="metanol_tecnico.pdf"] input[data-acao="quantidade"]').fill("700");
  assert.equal(await pagina.locator("#btnRelatorio").isDisabled(), true);
});

// Cento e vinte produtos em dez categorias, cada um com uma escolha por
// confirmar justificada: as tabelas dos produtos e dos pontos ocupam várias páginas.
function produtosLongos() {
  const categorias = [["H2", "H", 50, 200], ["H3", "H", 50, 200], ["P5c", "P", 5000, 50000], ["E2", "E", 200, 500],
    ["P8", "P", 50, 200], ["E1", "E", 100, 200], ["H1", "H", 5, 20], ["P2", "P", 10, 50], ["O2", "O", 100, 500], ["P5b", "P", 50, 200]];
  const produtos = [];
  for (let i = 1; i <= 120; i++) {
    const n = String(i).padStart(3, "0");
    const [codigo, grupo, qInf, qSup] = categorias[i % categorias.length];
    produtos.push({
      ficheiro: "ficha_" + n + ".pdf", tipoDocumento: "FDS",
      nomeComercial: "Produto" + n + " de nome comercial comprido, com o fornecedor e a embalagem",
      classificacao: { ehSeveso: true, atribuicoes: [{ codigo, grupo, descricao: "categoria " + codigo, qInf, qSup,
        motivo: "motivo" + n + " tirado da secção 2 da ficha", ambigua: true, ativa: true }] },
      incluir: true, quantidade: i / 100, unidade: "ton", notas: "nota" + n + " do técnico sobre a escolha",
    });
  }
  return produtos;
}

test("um relatório de várias páginas repete os títulos e não corta nenhuma linha", async () => {
  const pasta = fs.mkdtempSync(path.join(amb.raiz, "longa-"));
  const r = await fetch(amb.servico.base + "/api/calcular", {
    method: "POST", headers: { "Content-Type": "application/json" },
    body: JSON.stringify({ pasta, produtos: produtosLongos() }),
  });
  assert.equal(r.status, 200, await r.text());
  const p = await amb.browser.newPage();
  await p.goto(amb.servico.base + "/api/relatorio?pasta=" + encodeURIComponent(pasta));
  const paginas = await paginasDoPDF(p, "relatorio-longo");
  assert.ok(paginas.length >= 4, paginas.length + " páginas");
  const paginaDe = (token) => {
    const onde = paginas.map((t, k) => (t.includes(token) ? k : -1)).filter((k) => k >= 0);
    assert.ok(onde.length > 0, token + " não está no PDF");
    return onde;
  };
  const comProdutos = new Set();
  const comPontos = new Set();
  for (let i = 1; i <= 120; i++) {
    const n = String(i).padStart(3, "0");
    // Na tabela dos produtos, o nome (que ocupa várias linhas da célula) e o ficheiro por baixo;
    // na dos pontos, o motivo na primeira coluna e a justificação na segunda.
    const [linhaProduto] = paginaDe("ficha_" + n + ".pdf");
    assert.deepEqual(paginaDe("Produto" + n).filter((k) => k <= linhaProduto).slice(-1), [linhaProduto],
      "a linha do produto " + n + " partida entre páginas");
    const [motivo] = paginaDe("motivo" + n);
    const nota = paginaDe("nota" + n).filter((k) => k >= motivo)[0];
    assert.equal(nota, motivo, "a linha do ponto " + n + " partida entre páginas");
    comProdutos.add(linhaProduto);
    comPontos.add(motivo);
  }
  assert.ok(comProdutos.size >= 2 && comPontos.size >= 2, "as duas tabelas ocupam várias páginas");
  for (const k of comProdutos) assert.match(paginas[k], /\bCategorias\b/, "títulos dos produtos na página " + (k + 1));
  for (const k of comPontos) assert.match(paginas[k], /\bPonto\b/, "títulos dos pontos na página " + (k + 1));
  await p.close();
});

test("uma escolha confirmada na página sai como confirmada no relatório, as outras como estão", async (t) => {
  const { raiz, fds } = a.criarPastaFichas("kaldro-relatorio-pontos-", "pontos");
  t.after(() => a.removerPasta(raiz));
  await a.analisarPasta(pagina, fds);
  await a.ficha(pagina, "raticida.pdf").locator('input[data-acao="quantidade"]').fill("6");
  await a.calcularEEsperar(pagina);
  const caixa = pagina.locator('#pontos input.confirmar-ponto[data-ficheiro="raticida.pdf"]');
  assert.equal(await caixa.getAttribute("aria-label"), "Confirmada na ficha: «Raticida Rato 1», categoria H1");
  await caixa.check();
  // Guardada só com o cálculo seguinte, como as outras escolhas.
  assert.equal(await pagina.locator("#btnRelatorio").isDisabled(), true);
  await a.calcularEEsperar(pagina);
  assert.equal(await pagina.locator('#pontos input.confirmar-ponto[data-ficheiro="raticida.pdf"]').isChecked(), true);
  const guardada = JSON.parse(fs.readFileSync(path.join(fds, "kaldro_sessao.json"), "utf8"));
  assert.deepEqual(guardada.find((p) => p.ficheiro === "raticida.pdf").pontosConfirmados, ["categoria H1"]);

  const [relatorio] = await Promise.all([pagina.waitForEvent("popup"), pagina.click("#btnRelatorio")]);
  await relatorio.waitForLoadState();
  const linhas = await relatorio.locator("#pontos tbody tr").allInnerTexts();
  const raticida = linhas.find((l) => l.startsWith("«Raticida Rato 1»: categoria H1 marcada «⚠ confirmar»"));
  assert.ok(raticida, linhas.join("\n"));
  assert.match(raticida, /\tconfirmado$/);
  assert.ok(linhas.some((l) => /^«Antivegetativo Mar»: produto Seveso sem quantidade — contado como 0 t\.\tpor resolver$/.test(l)), linhas.join("\n"));
  await relatorio.close();
});
