// Apoio dos testes do browser: pasta temporária com fichas geradas, o kaldro-web
// verdadeiro numa porta livre do loopback e o Chromium do sistema sem rede.
"use strict";
const { spawn, execFileSync } = require("node:child_process");
const fs = require("node:fs");
const net = require("node:net");
const os = require("node:os");
const path = require("node:path");
const { after } = require("node:test");
const assert = require("node:assert/strict");
const { chromium } = require("playwright-core");

const KALDRO_WEB = process.env.KALDRO_WEB;
const ARTEFACTOS = process.env.KALDRO_ARTEFACTOS || path.join(os.tmpdir(), "kaldro-artefactos");

function exigir(caminho, descricao) {
  if (!caminho || !fs.existsSync(caminho)) {
    throw new Error("falta " + descricao + ": " + (caminho || "(variável de ambiente vazia)"));
  }
}

function portaLivre() {
  return new Promise((resolver, rejeitar) => {
    const s = net.createServer();
    s.on("error", rejeitar);
    s.listen(0, "127.0.0.1", () => {
      const porta = s.address().port;
      s.close(() => resolver(porta));
    });
  });
}

// Uma pasta temporária com as fichas de tests/e2e/gerar_fds.py em <raiz>/fds (o
// conjunto indicado, ou o de sempre).
function criarPastaFichas(prefixo, conjunto) {
  const raiz = fs.mkdtempSync(path.join(os.tmpdir(), prefixo));
  const fds = path.join(raiz, "fds");
  execFileSync("/usr/bin/python3", [path.join(__dirname, "gerar_fds.py"), fds].concat(conjunto ? [conjunto] : []),
    { stdio: "inherit" });
  return { raiz, fds };
}

// Sem ecrã, o seletor de pastas do serviço falha em vez de abrir uma janela real.
function semEcra(ambiente) {
  delete ambiente.DISPLAY;
  delete ambiente.WAYLAND_DISPLAY;
  return ambiente;
}

// O serviço corre a partir de uma cópia do executável na pasta temporária, para que
// o ficheiro de configuração que guarda a última pasta não toque na compilação.
async function arrancarServico(raiz, ambiente = {}) {
  exigir(KALDRO_WEB, "o executável kaldro-web (KALDRO_WEB)");
  const bin = path.join(raiz, "bin");
  fs.mkdirSync(bin, { recursive: true });
  const exe = path.join(bin, "kaldro-web");
  fs.copyFileSync(KALDRO_WEB, exe);
  fs.chmodSync(exe, 0o755);
  const porta = await portaLivre();
  const registo = [];
  const processo = spawn(exe, ["-addr", "127.0.0.1:" + porta, "-nobrowser"], {
    cwd: raiz,
    env: semEcra({ ...process.env, KALDRO_NO_BROWSER: "1", ...ambiente }),
    stdio: ["ignore", "pipe", "pipe"],
  });
  processo.stdout.on("data", (d) => registo.push(String(d)));
  processo.stderr.on("data", (d) => registo.push(String(d)));
  const base = "http://127.0.0.1:" + porta;
  const limite = Date.now() + 15000;
  for (;;) {
    if (processo.exitCode !== null) throw new Error("o kaldro-web terminou: " + registo.join(""));
    try {
      const r = await fetch(base + "/api/config");
      if (r.ok) break;
    } catch (_) { /* ainda a arrancar */ }
    if (Date.now() > limite) throw new Error("o kaldro-web não respondeu: " + registo.join(""));
    await new Promise((r) => setTimeout(r, 100));
  }
  return {
    base,
    registo,
    // Morto por um sinal, o processo fica com exitCode nulo (e signalCode posto):
    // uma segunda paragem esperaria por um "exit" que já passou.
    parar: () => new Promise((resolver) => {
      if (processo.exitCode !== null || processo.signalCode !== null) return resolver();
      processo.once("exit", resolver);
      processo.kill("SIGTERM");
    }),
  };
}

// O Chromium do sistema com um perfil novo, sem tráfego de fundo. Devolve o contexto
// persistente desse perfil: cada página nova sai dele.
async function abrirBrowser(raiz, idioma = "pt-PT") {
  exigir("/usr/bin/chromium", "o Chromium do sistema");
  const contexto = await chromium.launchPersistentContext(fs.mkdtempSync(path.join(raiz, "perfil-")), {
    executablePath: "/usr/bin/chromium",
    headless: true,
    acceptDownloads: true,
    locale: idioma,
    viewport: { width: 1280, height: 900 },
    args: [
      "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
      "--disable-background-networking", "--disable-component-update", "--disable-sync",
    ],
  });
  // Com o make test a correr em paralelo, as respostas do serviço podem demorar.
  contexto.setDefaultTimeout(120000);
  return contexto;
}

// Página nova que regista todos os pedidos, os diálogos (alert) e os erros de script.
async function novaPagina(contexto, base, opcoes = {}) {
  const pagina = await contexto.newPage();
  await pagina.setViewportSize({ width: opcoes.largura || 1280, height: 900 });
  const pedidos = [];
  const alertas = [];
  const errosJS = [];
  pagina.on("request", (r) => pedidos.push(r.url()));
  pagina.on("dialog", async (d) => {
    // O aviso ao sair fica registado pelo tipo: o Chromium não lhe dá texto.
    alertas.push(d.type() === "beforeunload" ? "(beforeunload)" : d.message());
    await d.accept();
  });
  pagina.on("pageerror", (e) => errosJS.push(String(e)));
  await pagina.goto(base + "/");
  // A configuração chegou quando o rodapé mostra a versão.
  await pagina.waitForFunction(() => document.getElementById("linhaProduto").textContent !== "KALDRO");
  return { pagina, pedidos, alertas, errosJS };
}

// Os pedidos fora da própria origem (data: é conteúdo embutido, não rede).
function pedidosAlheios(pedidos, base) {
  return pedidos.filter((u) => !u.startsWith(base + "/") && !u.startsWith("data:"));
}

async function capturar(pagina, nome) {
  fs.mkdirSync(ARTEFACTOS, { recursive: true });
  await pagina.screenshot({ path: path.join(ARTEFACTOS, nome + ".png"), fullPage: true });
}

// Analisa a pasta indicada e espera pelo fim: o clique esconde logo a caixa de estado,
// que só volta a aparecer, com o botão reativado, quando a análise acaba.
async function analisarPasta(pagina, pasta) {
  await pagina.fill("#pasta", pasta);
  await pagina.click("#btnAnalisar");
  await pagina.waitForFunction(() => !document.getElementById("estado").hidden &&
    !document.getElementById("btnAnalisar").disabled, null, { timeout: 240000 });
}

// Um pacote OOXML aberto pelo zipfile do python3 da distribuição: os nomes das
// entradas e o texto de todas as partes XML sem marcas (o Word parte o texto em vários w:t).
function lerPacote(caminho) {
  const codigo = "import json,re,sys,zipfile\nz=zipfile.ZipFile(sys.argv[1])\n" +
    "n=z.namelist()\nx={e:z.read(e).decode('utf-8') for e in n if e.endswith('.xml')}\n" +
    "print(json.dumps({'entradas':n,'xml':x,'texto':'\\n'.join(re.sub(r'<[^>]+>','',v) for v in x.values())}))";
  const saida = execFileSync("/usr/bin/python3", ["-c", codigo, caminho], { encoding: "utf8", maxBuffer: 256 << 20 });
  return JSON.parse(saida);
}

function removerPasta(raiz) {
  fs.rmSync(raiz, { recursive: true, force: true });
}

// O ambiente de um ficheiro de testes: a pasta de fichas (o conjunto indicado),
// o serviço, o Chromium e uma página aberta. montar() faz tudo uma vez (no before
// do ficheiro: o node 20 não espera por um before antes de correr o seguinte; o
// serviço recebe as variáveis de `ambiente` por cima das do teste) e
// devolve raiz, fds, servico, browser, sessao (a de novaPagina) e pagina; o after
// registado aqui desfaz o que foi feito depois do último teste.
function montarAmbiente(prefixo, conjunto, ambiente) {
  const amb = {};
  let feito = null;
  amb.montar = () => feito || (feito = (async () => {
    Object.assign(amb, criarPastaFichas(prefixo, conjunto));
    amb.servico = await arrancarServico(amb.raiz, ambiente);
    amb.browser = await abrirBrowser(amb.raiz);
    amb.sessao = await novaPagina(amb.browser, amb.servico.base);
    amb.pagina = amb.sessao.pagina;
    return amb;
  })());
  // A pasta (com a cópia do serviço, ~90 MB) sai mesmo que fechar falhe.
  after(async () => {
    try {
      if (amb.browser) await amb.browser.close();
      if (amb.servico) await amb.servico.parar();
    } finally {
      if (amb.raiz) removerPasta(amb.raiz);
    }
  });
  return amb;
}

// O cartão do produto de uma ficha.
function ficha(pagina, ficheiro) {
  return pagina.locator('article[data-ficheiro="' + ficheiro + '"]');
}

// Calcula e espera pelo resultado novo, incluindo as simulações das escolhas por
// confirmar (acabam quando nenhum ponto diz "a calcular").
async function calcularEEsperar(pagina) {
  const antes = await pagina.locator("#resultado").innerHTML();
  await pagina.click("#btnCalcular");
  await pagina.waitForFunction((h) => !document.getElementById("resultado").hidden &&
    document.getElementById("resultado").innerHTML !== h && document.getElementById("girador").hidden, antes);
  await pagina.waitForFunction(() => ![...document.querySelectorAll("#pontos li")].some((li) => li.innerText.includes("a calcular")));
}

// Descarga provocada por `clicar`, guardada em `destino` com o nome sugerido.
async function descarregar(pagina, clicar, destino) {
  const [descarga] = await Promise.all([pagina.waitForEvent("download"), clicar()]);
  const caminho = path.join(destino, descarga.suggestedFilename());
  await descarga.saveAs(caminho);
  assert.equal(await descarga.failure(), null);
  return { nome: descarga.suggestedFilename(), caminho };
}

module.exports = {
  ARTEFACTOS, criarPastaFichas, arrancarServico, abrirBrowser, novaPagina, pedidosAlheios,
  capturar, analisarPasta, lerPacote, removerPasta, montarAmbiente, ficha, calcularEEsperar, descarregar,
};
