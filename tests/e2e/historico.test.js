// Avaliações registadas no Chromium, contra o kaldro-web verdadeiro: registar o
// cálculo com uma nota, registar outra vez, mudar uma quantidade, calcular e
// comparar com o registo; um registo danificado na pasta aparece com a sua
// mensagem; a exportação ganha a folha «Alterações».
"use strict";
const { test, before, after } = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const a = require("./apoio.js");

let raiz, fds, servico, browser, sessao, pagina;

before(async () => {
  ({ raiz, fds } = a.criarPastaFichas("kaldro-historico-"));
  servico = await a.arrancarServico(raiz);
  browser = await a.abrirBrowser(raiz);
  sessao = await a.novaPagina(browser, servico.base);
  pagina = sessao.pagina;
});

after(async () => {
  if (browser) await browser.close();
  if (servico) await servico.parar();
  if (raiz) a.removerPasta(raiz);
});

const historico = () => path.join(fds, "kaldro_output", "historico");
const metanol = () => pagina.locator('article[data-ficheiro="metanol_tecnico.pdf"] input[data-acao="quantidade"]');
const linhasAvaliacoes = () => pagina.locator("#tabelaAvaliacoes tbody tr").allInnerTexts();

async function calcularEEsperar() {
  const antes = await pagina.locator("#resultado").innerHTML();
  await pagina.click("#btnCalcular");
  await pagina.waitForFunction((h) => !document.getElementById("passo3").hidden &&
    document.getElementById("resultado").innerHTML !== h && document.getElementById("girador").hidden, antes);
}

async function registar(nota) {
  const n = (await linhasAvaliacoes()).length;
  await pagina.fill("#notaRegisto", nota);
  await pagina.click("#btnRegistar");
  await pagina.waitForFunction((k) => document.querySelectorAll("#tabelaAvaliacoes tbody tr").length > k, n);
  return pagina.locator("#estadoRegisto").innerText();
}

test("registar duas vezes: dois ficheiros novos, listados do mais recente para o mais antigo", async () => {
  await a.analisarPasta(pagina, fds);
  await metanol().fill("100");
  await calcularEEsperar();
  // Os outros produtos Seveso sem quantidade: o nível conhecido, sem veredicto.
  assert.equal(await pagina.locator("#veredicto").innerText(), "Avaliação incompleta: 3 produtos Seveso sem quantidade, 1 ficha por ler");
  assert.match(await pagina.locator("#nivelConhecido").innerText(), /«Não abrangido»/);
  assert.equal(await pagina.locator("#historico").isVisible(), true);
  assert.equal(await pagina.locator("#tabelaAvaliacoes").isHidden(), true);

  const estado = await registar("comunicada à APA em março");
  const m = /^Avaliação registada em kaldro_output\/historico\/(\d{4}-\d\d-\d\d_\d{6}(?:-\d+)?\.json)\.$/.exec(estado);
  assert.ok(m, estado);
  const primeiro = m[1];
  // Logo a seguir, talvez no mesmo segundo: outro ficheiro, o primeiro intacto.
  const conteudo = fs.readFileSync(path.join(historico(), primeiro), "utf8");
  await registar("");
  const ficheiros = fs.readdirSync(historico()).sort();
  assert.equal(ficheiros.length, 2);
  assert.equal(fs.readFileSync(path.join(historico(), primeiro), "utf8"), conteudo);
  const registo = JSON.parse(conteudo);
  assert.equal(registo.resumo.nota, "comunicada à APA em março");
  assert.equal(registo.produtos.find((p) => p.ficheiro === "metanol_tecnico.pdf").quantidade, 100);

  const linhas = await linhasAvaliacoes();
  assert.equal(linhas.length, 2);
  // A data por extenso (guardada ISO) e o nível que não era um veredicto marcado como tal.
  assert.equal(registo.resumo.incompleta, true);
  assert.match(registo.resumo.data, /^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d$/);
  assert.match(linhas[1], /^\d{1,2} de [a-zç]+ de \d{4}, \d\d:\d\d\tNão abrangido \(avaliação incompleta\)\t4\t0,2 · 0,02\t0,2 · 0,02\t0 · 0\tcomunicada à APA em março$/);
  await a.capturar(pagina, "historico-1-registadas");
});

test("mudar a quantidade, calcular e comparar com o registo", async () => {
  fs.writeFileSync(path.join(historico(), "2000-01-01_000000.json"), "{\"formato\": 1, \"resumo\": {\"data\": ");
  await metanol().fill("600");
  // O resultado à vista deixou de ser o calculado: registar e comparar esperam.
  assert.equal(await pagina.locator("#btnRegistar").isDisabled(), true);
  assert.equal(await pagina.locator("#btnComparar").isDisabled(), true);
  await calcularEEsperar();
  assert.match(await pagina.locator("#veredicto").innerText(), /^Avaliação incompleta: /);
  assert.match(await pagina.locator("#nivelConhecido").innerText(), /«Nível inferior»/);
  await pagina.waitForFunction(() => document.querySelectorAll("#tabelaAvaliacoes tbody tr").length === 3);
  const linhas = await linhasAvaliacoes();
  assert.match(linhas[2], /^2000-01-01_000000\.json\tAvaliação registada danificada — o ficheiro kaldro_output\/historico\/2000-01-01_000000\.json existe mas não pôde ser lido \(JSON incompleto/);

  // O registo com a nota, o mais antigo dos dois bons.
  const opcoes = await pagina.locator("#selComparar option").evaluateAll((os) => os.map((o) => o.value));
  assert.equal(opcoes.length, 2);
  await pagina.selectOption("#selComparar", opcoes[1]);
  await pagina.click("#btnComparar");
  await pagina.locator("#tituloComparacao").waitFor();
  assert.equal(await pagina.locator("#nivelComparado").innerText(),
    "Nível: «Não abrangido» → «Nível inferior» (avaliação registada incompleta, agora incompleta)");
  const marcadas = await pagina.locator("#alteracoesMarcadas li").allInnerTexts();
  assert.equal(marcadas[0], "O nível passou de «Não abrangido» para «Nível inferior».\nO nível é a base do que foi comunicado à APA e das obrigações do operador.");
  assert.ok(marcadas.some((t) => t.startsWith("«Metanol Técnico» (metanol_tecnico.pdf) atinge agora o limiar inferior: 600 t para um limiar de 500 t.")), marcadas.join("\n"));
  const informacao = await pagina.locator("#alteracoesInformacao li").allInnerTexts();
  assert.ok(informacao.includes("«Metanol Técnico» (metanol_tecnico.pdf): 100 t → 600 t (+500 %)."), informacao.join("\n"));
  assert.match(await pagina.locator("#tituloComparacao").innerText(), /^Alterações desde a avaliação registada em \d{1,2} de [a-zç]+ de \d{4}, \d\d:\d\d$/);
  await a.capturar(pagina, "historico-2-comparacao");
  fs.mkdirSync(a.ARTEFACTOS, { recursive: true });
  await pagina.locator("#historico").screenshot({ path: path.join(a.ARTEFACTOS, "historico-3-seccao.png") });
});

test("a exportação leva a folha «Alterações» contra o registo mais recente", async () => {
  await pagina.click("#btnExportar");
  await pagina.waitForFunction(() => document.getElementById("girador").hidden && !document.getElementById("exportacao").hidden);
  assert.match(await pagina.locator("#exportacao").innerText(), /^Exportado\./);
  const pacote = a.lerPacote(path.join(fds, "kaldro_output", "Inventario_Seveso.xlsx"));
  const folhas = [...pacote.xml["xl/workbook.xml"].matchAll(/<sheet [^>]*name="([^"]+)"/g)].map((m) => m[1]);
  assert.deepEqual(folhas, ["Inventário", "Resumo", "Documentos", "Alterações", "Pedidos de FDS"]);
  // O registo danificado tem o nome mais antigo: a comparação é com o mais recente.
  assert.ok(pacote.texto.includes("«Metanol Técnico» (metanol_tecnico.pdf): 100 t → 600 t (+500 %)."));
});

test("um produto retirado que atingia sozinho um limiar pede comunicação, como um acrescentado", async () => {
  // O metanol (600 t, limiar inferior 500 t) está no último cálculo: registado, e depois tirado.
  await registar("antes de retirar o metanol");
  await pagina.locator('article[data-ficheiro="metanol_tecnico.pdf"] input[data-acao="incluir"]').uncheck();
  await calcularEEsperar();
  await pagina.waitForFunction(() => document.querySelectorAll("#selComparar option").length === 3);
  await pagina.selectOption("#selComparar", await pagina.locator("#selComparar option").first().getAttribute("value"));
  await pagina.click("#btnComparar");
  await pagina.waitForFunction(() => /antes de retirar o metanol/.test(document.getElementById("comparacao").innerText));
  const marcadas = await pagina.locator("#alteracoesMarcadas li").allInnerTexts();
  assert.ok(marcadas.includes("«Metanol Técnico» (metanol_tecnico.pdf), que atingia sozinho o limiar inferior (600 t para um limiar de " +
    "500 t), foi retirado.\nUm produto que atingia sozinho um limiar do anexo I enquadrava o estabelecimento por comparação direta; " +
    "sem ele, esse enquadramento pode mudar."), marcadas.join("\n"));
  assert.ok(marcadas.some((t) => /^Entrada da parte 2 que deixou de constar do estabelecimento: 22 \(.+\)\. Saiu com «Metanol Técnico» \(metanol_tecnico\.pdf\)\.\n/.test(t)),
    marcadas.join("\n"));
  const informacao = await pagina.locator("#alteracoesInformacao li").allInnerTexts();
  assert.ok(informacao.some((t) => t.startsWith("«Metanol Técnico» (metanol_tecnico.pdf), CAS 67-56-1: tinha 600 t")), informacao.join("\n"));
  await pagina.locator('article[data-ficheiro="metanol_tecnico.pdf"] input[data-acao="incluir"]').check();
});

test("a revisão de uma ficha posta na pasta é nomeada na comparação, com o que mudou", async () => {
  await calcularEEsperar();
  await registar("antes da revisão do diluente");
  require("node:child_process").execFileSync("/usr/bin/python3",
    [path.join(__dirname, "gerar_fds.py"), fds, "revista"], { stdio: "inherit" });
  await a.analisarPasta(pagina, fds);
  await calcularEEsperar();
  await pagina.waitForFunction(() => document.querySelectorAll("#selComparar option").length === 4);
  await pagina.selectOption("#selComparar", await pagina.locator("#selComparar option").first().getAttribute("value"));
  await pagina.click("#btnComparar");
  await pagina.waitForFunction(() => /antes da revisão do diluente/.test(document.getElementById("comparacao").innerText));
  const informacao = await pagina.locator("#alteracoesInformacao li").allInnerTexts();
  // Sem quantidade, a densidade que a revisão passou a dizer não mexe em nenhuma soma.
  assert.ok(informacao.includes("Ficha revista: «Diluente X-200» (diluente_x200.pdf), revisão de (sem data) para 5 de maio " +
    "de 2025 (versão 2.0). Mudou: densidade: não indicado → 0,9 g/cm³. Sem alterações que contem."), informacao.join("\n"));
  assert.equal(informacao.filter((t) => t.startsWith("Ficha revista:")).length, 1, informacao.join("\n"));
});
