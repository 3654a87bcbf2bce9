// Medição da página com uma pasta grande, no Chromium contra o kaldro-web
// verdadeiro: o custo de uma tecla num campo de quantidade e o de desenhar as
// fichas e a tabela, com 200 produtos contra 20 na mesma corrida. O script de
// uma tecla não deve custar mais com 200 linhas (razão ≈ 1); com a disposição
// que ela provoca cresce um pouco, porque o Chromium volta a dispor a tabela (ou
// a coluna das fichas) inteira; desenhar deve crescer com o número de linhas,
// não com o seu quadrado (razão ≈ 10, nunca perto de 100).
// Uso: KALDRO_WEB=build/kaldro-web node bench/pagina_bench.js
"use strict";
const fs = require("node:fs");
const path = require("node:path");
const a = require("../tests/e2e/apoio.js");

const TECLAS = 200;
const DESENHOS = 5;

// No próprio browser, sem as idas e voltas do playwright: cada tecla é um evento
// input seguido do trabalho de estilo e disposição que ele provoca.
async function medir(pagina) {
  return pagina.evaluate(({ teclas, desenhos }) => {
    const tempo = (f) => { const t0 = performance.now(); f(); void document.body.offsetHeight; return performance.now() - t0; };
    const mediana = (xs) => xs.sort((x, y) => x - y)[Math.floor(xs.length / 2)];
    const r = {};
    for (const vista of ["vistaTabela", "vistaFichas"]) {
      const d = [];
      for (let k = 0; k < desenhos; k++) {
        document.getElementById(vista === "vistaTabela" ? "vistaFichas" : "vistaTabela").click();
        d.push(tempo(() => document.getElementById(vista).click()));
      }
      r[vista] = mediana(d);
      const campo = document.querySelector('#produtos input[data-acao="quantidade"]');
      const tecla = (k) => {
        campo.value = String(k % 1000);
        campo.dispatchEvent(new Event("input", { bubbles: true }));
      };
      const t = [];
      const js = [];
      for (let k = 0; k < teclas; k++) {
        t.push(tempo(() => tecla(k)));
        const t0 = performance.now();
        tecla(k + 1);
        js.push(performance.now() - t0);
        void document.body.offsetHeight;
      }
      r["tecla_" + vista] = mediana(t);
      r["js_" + vista] = mediana(js);
    }
    return r;
  }, { teclas: TECLAS, desenhos: DESENHOS });
}

(async () => {
  const { raiz, fds } = a.criarPastaFichas("kaldro-pagina-bench-", "muitas");
  const poucas = path.join(raiz, "poucas");
  fs.mkdirSync(poucas);
  for (const f of fs.readdirSync(fds).filter((n) => n.startsWith("ensaio_")).sort().slice(0, 20)) {
    fs.copyFileSync(path.join(fds, f), path.join(poucas, f));
  }
  const servico = await a.arrancarServico(raiz);
  const browser = await a.abrirBrowser(raiz);
  try {
    const { pagina } = await a.novaPagina(browser, servico.base);
    await a.analisarPasta(pagina, poucas);
    const com20 = await medir(pagina);
    await a.analisarPasta(pagina, fds);
    const com200 = await medir(pagina);
    const carga = fs.readFileSync("/proc/loadavg", "utf8").split(" ")[0];
    for (const [nome, chave, alvo] of [
      ["script de uma tecla, tabela", "js_vistaTabela", "≈ 1"], ["script de uma tecla, fichas", "js_vistaFichas", "≈ 1"],
      ["tecla com disposição, tabela", "tecla_vistaTabela", "≤ 8"], ["tecla com disposição, fichas", "tecla_vistaFichas", "≤ 8"],
      ["desenhar a tabela", "vistaTabela", "≤ 15"], ["desenhar as fichas", "vistaFichas", "≤ 15"],
    ]) {
      console.log(nome.padEnd(30) + " 20: " + com20[chave].toFixed(2).padStart(8) + " ms  200: " +
        com200[chave].toFixed(2).padStart(8) + " ms  razao=" + (com200[chave] / com20[chave]).toFixed(2) +
        " (alvo " + alvo + ", carga " + carga + ")");
    }
  } finally {
    await browser.close();
    await servico.parar();
    a.removerPasta(raiz);
  }
})().catch((e) => { console.error(e); process.exit(1); });
