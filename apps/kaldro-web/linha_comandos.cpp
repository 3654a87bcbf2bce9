/*
 * Turns the argument list into service options or into a message with an exit code, without
 * printing or exiting itself. One left-to-right pass splits each flag into a name and an optional
 * value, then stores it over the defaults, so the last of repeated flags wins. The first error or
 * help request ends the pass and discards what was read so far.
 */
#include "kaldro-web/linha_comandos.h"

namespace kaldro {

namespace {

std::string Uso(const std::string& programa, const std::string& addr_padrao) {
  std::string u = "Usage of " + programa + ":\n";
  u += "  -addr string\n    \tendereço de escuta (default \"" + addr_padrao + "\")\n";
  u += "  -nobrowser\n    \tnão abrir o browser automaticamente\n";
  u += "  -pasta string\n    \tpasta de FDS por omissão\n";
  return u;
}

// An empty result means the spelling is not accepted: "yes", "tRUE" and the empty string are all
// rejected.
std::optional<bool> LerBooleano(const std::string& v) {
  if (v == "1" || v == "t" || v == "T" || v == "true" || v == "TRUE" || v == "True") {
    return true;
  }
  if (v == "0" || v == "f" || v == "F" || v == "false" || v == "FALSE" || v == "False") {
    return false;
  }
  return std::nullopt;
}

}  // namespace

ResultadoLinhaComandos LerLinhaComandos(const std::vector<std::string>& args,
                                        const std::string& programa,
                                        const std::string& addr_padrao) {
  OpcoesServico o;
  o.addr = addr_padrao;
  auto falhar = [&](const std::string& motivo) {
    return ResultadoLinhaComandos{std::nullopt, 2, motivo + "\n" + Uso(programa, addr_padrao)};
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // A lone "-" is too short to be a flag and ends the parsing too.
    if (a.size() < 2 || a[0] != '-') {
      break;
    }
    std::size_t tracos = (a[1] == '-') ? 2 : 1;
    if (tracos == 2 && a.size() == 2) {
      break;  // "--" termina as flags
    }
    std::string nome = a.substr(tracos);
    if (nome.empty() || nome[0] == '-' || nome[0] == '=') {
      return falhar("bad flag syntax: " + a);
    }
    std::optional<std::string> valor;
    // Only the first '=' splits: "-addr=a=b" gives the value "a=b", and "-addr=" gives an empty
    // value that still counts as present and replaces the default.
    if (std::size_t igual = nome.find('='); igual != std::string::npos) {
      valor = nome.substr(igual + 1);
      nome = nome.substr(0, igual);
    }
    if (nome == "h" || nome == "help") {
      return {std::nullopt, 0, Uso(programa, addr_padrao)};
    }
    if (nome == "nobrowser") {
      // A boolean never takes the next argument: in "-nobrowser false" the flag becomes true and
      // "false" ends the parsing.
      if (!valor) {
        o.nobrowser = true;
        continue;
      }
      auto b = LerBooleano(*valor);
      if (!b) {
        return falhar("invalid boolean value \"" + *valor + "\" for -nobrowser: parse error");
      }
      o.nobrowser = *b;
      continue;
    }
    if (nome != "addr" && nome != "pasta") {
      return falhar("flag provided but not defined: -" + nome);
    }
    if (!valor) {
      if (i + 1 >= args.size()) {
        return falhar("flag needs an argument: -" + nome);
      }
      // The next argument is taken whatever it looks like, so "-addr -nobrowser" sets the address
      // to "-nobrowser"; advancing i keeps it from being parsed again.
      valor = args[++i];
    }
    (nome == "addr" ? o.addr : o.pasta) = *valor;
  }
  return {o, 0, ""};
}

}  // namespace kaldro
