; The Great Gulp's installer. Made by `make windows` (makensis), with:
;   VERSION  the game's version        STAGE  the unzipped game (greatgulp.exe, OpenAL32.dll, media, ...)
;   ICON     the game's icon           OUTFILE  the installer to write
; Installs for the current user or, run as an administrator, for all users into Program Files;
; a Start-menu entry, a desktop shortcut on request, an uninstaller in Add/Remove Programs. The
; uninstaller removes the game and leaves each player's files (%APPDATA%\greatgulp) as they are.
; A 64-bit installer, as the game is (and so it runs where only 64-bit Windows programs run).
Target amd64-unicode
SetCompressor /SOLID lzma
!include "MUI2.nsh"

!define GAME "The Great Gulp"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\greatgulp"

Name "${GAME}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\The Great Gulp"
InstallDirRegKey HKLM "Software\greatgulp" "InstallDir"
RequestExecutionLevel admin
BrandingText "${GAME} ${VERSION}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\greatgulp.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Play ${GAME} now"
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${STAGE}\licences\greatgulp.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

VIProductVersion "${VERSION}.0.0"
VIAddVersionKey "ProductName" "${GAME}"
VIAddVersionKey "FileDescription" "${GAME} installer"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "Copyright 2026 The Great Gulp developers"

Section "${GAME}" SecGame
  SectionIn RO
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  File "${STAGE}\greatgulp.exe"
  File "${STAGE}\OpenAL32.dll"
  File "${STAGE}\README.txt"
  File /r "${STAGE}\media"
  File /r "${STAGE}\licences"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\${GAME}.lnk" "$INSTDIR\greatgulp.exe" "" "$INSTDIR\greatgulp.exe" 0
  WriteRegStr HKLM "Software\greatgulp" "InstallDir" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${GAME}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "The Great Gulp developers"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\greatgulp.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Off unless ticked: a silent install (/S) makes no desktop shortcut.
Section /o "Desktop shortcut" SecDesktop
  SetShellVarContext all
  CreateShortcut "$DESKTOP\${GAME}.lnk" "$INSTDIR\greatgulp.exe" "" "$INSTDIR\greatgulp.exe" 0
SectionEnd

LangString DESC_SecGame ${LANG_ENGLISH} "The game, its media and a Start-menu entry."
LangString DESC_SecDesktop ${LANG_ENGLISH} "A shortcut to the game on the desktop."
!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${SecGame} $(DESC_SecGame)
  !insertmacro MUI_DESCRIPTION_TEXT ${SecDesktop} $(DESC_SecDesktop)
!insertmacro MUI_FUNCTION_DESCRIPTION_END

; Only what the installer put there goes: the players' scores, settings and replays live in
; %APPDATA%\greatgulp and stay.
Section "Uninstall"
  SetShellVarContext all
  Delete "$SMPROGRAMS\${GAME}.lnk"
  Delete "$DESKTOP\${GAME}.lnk"
  Delete "$INSTDIR\greatgulp.exe"
  Delete "$INSTDIR\OpenAL32.dll"
  Delete "$INSTDIR\README.txt"
  RMDir /r "$INSTDIR\media"
  RMDir /r "$INSTDIR\licences"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  DeleteRegKey HKLM "Software\greatgulp"
SectionEnd
