; Instalador do KALDRO para um só utilizador, sem direitos de administrador.
; O scripts/pacote-windows.sh chama o makensis com:
;   VERSAO     a versão do KALDRO
;   SAIDA      o caminho do instalador a escrever
;   ICONE      o ícone da aplicação
;   INSTALAR   ficheiro com as instruções que copiam a árvore do pacote
;   REMOVER    ficheiro com as instruções que apagam só esses ficheiros e pastas
;   EDITOR     quem publica o KALDRO (a entrada de desinstalação)
;   ASSINAR    (opcional) o programa que assina um .exe no lugar
; O desinstalador apaga o que o instalador pôs, um ficheiro de cada vez: as
; FDS, sessões e exportações que o utilizador tenha guardado dentro da pasta
; do programa ficam, e com elas a pasta.
; O KALDRO é só x86-64: o instalador também (e corre no Wine de 64 bits dos testes).
Target amd64-unicode
!include "MUI2.nsh"
!include "FileFunc.nsh"

; Assinatura: com ASSINAR (o scripts/assinar-windows.sh, quando há um
; certificado configurado) o instalador e o desinstalador são assinados logo
; que o makensis os escreve; sem ele, ficam por assinar.
!ifdef ASSINAR
  !finalize '"${ASSINAR}" "%1"'
  !uninstfinalize '"${ASSINAR}" "%1"'
!endif

!define CHAVE_DESINSTALAR "Software\Microsoft\Windows\CurrentVersion\Uninstall\KALDRO"

Name "KALDRO ${VERSAO}"
OutFile "${SAIDA}"
InstallDir "$LOCALAPPDATA\Programs\KALDRO"
InstallDirRegKey HKCU "Software\KALDRO" "Pasta"
RequestExecutionLevel user
SetCompressor /SOLID lzma
BrandingText "KALDRO ${VERSAO}"

!define MUI_ICON "${ICONE}"
!define MUI_UNICON "${ICONE}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\kaldro-iniciar.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Abrir o KALDRO"

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Portuguese"

; O serviço desta instalação, se estiver a correr, tem o kaldro-web.exe aberto:
; não se substituiria nem apagaria. O lançador para só esse (pelo caminho).
!macro PararServico
  IfFileExists "$INSTDIR\kaldro-iniciar.exe" 0 +2
    ExecWait '"$INSTDIR\kaldro-iniciar.exe" --parar'
!macroend

Section "KALDRO"
  SetShellVarContext current
  !insertmacro PararServico
  !include "${INSTALAR}"
  WriteUninstaller "$INSTDIR\desinstalar.exe"

  ; O atalho arranca na pasta do programa (a do SetOutPath).
  SetOutPath "$INSTDIR"
  CreateShortCut "$SMPROGRAMS\KALDRO.lnk" "$INSTDIR\kaldro-iniciar.exe" "" "$INSTDIR\kaldro-iniciar.exe" 0
  CreateShortCut "$DESKTOP\KALDRO.lnk" "$INSTDIR\kaldro-iniciar.exe" "" "$INSTDIR\kaldro-iniciar.exe" 0

  WriteRegStr HKCU "Software\KALDRO" "Pasta" "$INSTDIR"
  WriteRegStr HKCU "${CHAVE_DESINSTALAR}" "DisplayName" "KALDRO"
  WriteRegStr HKCU "${CHAVE_DESINSTALAR}" "DisplayVersion" "${VERSAO}"
  WriteRegStr HKCU "${CHAVE_DESINSTALAR}" "Publisher" "${EDITOR}"
  ; O tamanho que «Aplicações instaladas» mostra, em KiB.
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD HKCU "${CHAVE_DESINSTALAR}" "EstimatedSize" "$0"
  WriteRegStr HKCU "${CHAVE_DESINSTALAR}" "DisplayIcon" "$INSTDIR\kaldro-iniciar.exe"
  WriteRegStr HKCU "${CHAVE_DESINSTALAR}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${CHAVE_DESINSTALAR}" "UninstallString" '"$INSTDIR\desinstalar.exe"'
  WriteRegStr HKCU "${CHAVE_DESINSTALAR}" "QuietUninstallString" '"$INSTDIR\desinstalar.exe" /S'
  WriteRegDWORD HKCU "${CHAVE_DESINSTALAR}" "NoModify" 1
  WriteRegDWORD HKCU "${CHAVE_DESINSTALAR}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetShellVarContext current
  !insertmacro PararServico
  Delete "$SMPROGRAMS\KALDRO.lnk"
  Delete "$DESKTOP\KALDRO.lnk"
  ; A lembrança da última pasta é do programa, não do utilizador.
  Delete "$INSTDIR\third_party\kaldro_config.json"
  !include "${REMOVER}"
  Delete "$INSTDIR\desinstalar.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${CHAVE_DESINSTALAR}"
  DeleteRegKey HKCU "Software\KALDRO"
SectionEnd
