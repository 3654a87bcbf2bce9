# Dois comandos bastam numa máquina nova: `make run` e `make test`.
.PHONY: run test build deps configure bench fuzz install windows

BUILD ?= build
BUILD_WINDOWS ?= build-windows

deps:
	@scripts/install-deps.sh

configure: deps
	@cmake --preset padrao -B $(BUILD) >/dev/null

build: configure
	@cmake --build $(BUILD)

run: build
	@scripts/preparar-exemplos.sh $(BUILD)
	$(BUILD)/kaldro-web

# Os testes do Linux e, no Wine, os do Windows (rótulo `wine`).
test: build windows
	cd $(BUILD) && ctest --output-on-failure -j2 --timeout 900
	cd $(BUILD_WINDOWS) && ctest --output-on-failure -j2 --timeout 900

# Sem a saída da compilação (mostrada só se falhar): só as medições.
bench: configure
	@cmake --build $(BUILD) >$(BUILD)/compilacao-bench.log 2>&1 || { cat $(BUILD)/compilacao-bench.log; exit 1; }
	@bench/correr.sh $(BUILD)

# Fuzzing mais longo do que o do `make test` (FUZZ_SEGUNDOS por alvo).
FUZZ_SEGUNDOS ?= 1800
fuzz: deps
	@tests/fuzz/correr.sh "$(CURDIR)" "$(CURDIR)/$(BUILD)/fuzz" $(FUZZ_SEGUNDOS) cadeia_texto_fuzz
	@tests/fuzz/correr.sh "$(CURDIR)" "$(CURDIR)/$(BUILD)/fuzz" $(FUZZ_SEGUNDOS) ficheiros_pasta_fuzz
	@tests/fuzz/correr.sh "$(CURDIR)" "$(CURDIR)/$(BUILD)/fuzz" $(FUZZ_SEGUNDOS) lista_existencias_fuzz

install: build
	@scripts/instalar-atalho.sh $(BUILD)

# Programas Windows (MinGW-w64), com as bibliotecas e as ferramentas (poppler,
# tesseract) compiladas uma vez numa cache, e o pacote em build-windows/dist/.
windows: deps
	@scripts/dependencias-windows.sh >/dev/null
	@scripts/dependencias-windows.sh --ferramentas >/dev/null
	@cmake --preset windows -B $(BUILD_WINDOWS) -DKALDRO_BUILD_LINUX=$(abspath $(BUILD)) >/dev/null
	@cmake --build $(BUILD_WINDOWS)
