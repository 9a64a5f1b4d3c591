; The Great Gulp's installer. Made by `make windows` (makensis), with:
;   VERSION  the game's version        STAGE  the unzipped game (greatgulp.exe, OpenAL32.dll, media, ...)
;   ICON     the game's icon           OUTFILE  the installer to write
; Needs no administrator: started as it is, it installs for the current user alone (into
; %LOCALAPPDATA%\Programs, with the Start-menu entry and the uninstall entry in HKCU); run as an
; administrator, it installs for every user (Program Files, HKLM). /CurrentUser or /AllUsers on its
; command line chooses as well (/AllUsers still needs the rights). A Start-menu entry, a desktop
; shortcut on request, an uninstaller in Add/Remove Programs with the game's size. The uninstaller
; removes the game and leaves each player's files (%APPDATA%\greatgulp) as they are.
; A 64-bit installer, as the game is (and so it runs where only 64-bit Windows programs run).
Target amd64-unicode
Unicode true
SetCompressor /SOLID lzma
!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"

!define GAME "The Great Gulp"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\greatgulp"
!define SETTINGS_KEY "Software\greatgulp"

Name "${GAME}"
OutFile "${OUTFILE}"
RequestExecutionLevel user
BrandingText "${GAME} ${VERSION}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\greatgulp.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Play ${GAME} now"
!insertmacro MUI_PAGE_WELCOME
; A notice, not a licence to accept: what is installed, and where each part's licence is.
!define MUI_PAGE_HEADER_TEXT "What is installed"
!define MUI_PAGE_HEADER_SUBTEXT "The game and what comes with it."
!define MUI_LICENSEPAGE_TEXT_TOP "The Great Gulp and the libraries and the font that come with it:"
!define MUI_LICENSEPAGE_TEXT_BOTTOM "Their licences are installed in the licences folder."
!define MUI_LICENSEPAGE_BUTTON "$(^NextBtn)"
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

; For every user when the installer has an administrator's rights, else for the current user; SHCTX
; and the shell folders ($SMPROGRAMS, $DESKTOP) follow.
Function .onInit
  ${GetParameters} $R0
  UserInfo::GetAccountType
  Pop $R1
  ClearErrors
  ${GetOptions} $R0 "/CurrentUser" $R2
  ${IfNot} ${Errors}
    StrCpy $R1 "User"
  ${EndIf}
  ClearErrors
  ${GetOptions} $R0 "/AllUsers" $R2
  ${IfNot} ${Errors}
  ${AndIf} $R1 != "Admin"
    MessageBox MB_OK|MB_ICONSTOP "Installing for all users needs an administrator: run the installer as one." /SD IDOK
    Abort
  ${EndIf}
  ${If} $R1 == "Admin"
    SetShellVarContext all
  ${Else}
    SetShellVarContext current
  ${EndIf}
  ; A folder given with /D stands; else an earlier installation of the same kind is updated where
  ; it is, or the kind's own folder is taken.
  ${If} $INSTDIR == ""
    ReadRegStr $INSTDIR SHCTX "${SETTINGS_KEY}" "InstallDir"
  ${EndIf}
  ${If} $INSTDIR == ""
  ${AndIf} $R1 == "Admin"
    StrCpy $INSTDIR "$PROGRAMFILES64\${GAME}"
  ${ElseIf} $INSTDIR == ""
    StrCpy $INSTDIR "$LOCALAPPDATA\Programs\${GAME}"
  ${EndIf}
FunctionEnd

Section "${GAME}" SecGame
  SectionIn RO
  SetOutPath "$INSTDIR"
  File "${STAGE}\greatgulp.exe"
  File "${STAGE}\OpenAL32.dll"
  File "${STAGE}\README.txt"
  File /r "${STAGE}\media"
  File /r "${STAGE}\licences"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\${GAME}.lnk" "$INSTDIR\greatgulp.exe" "" "$INSTDIR\greatgulp.exe" 0
  WriteRegStr SHCTX "${SETTINGS_KEY}" "InstallDir" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${GAME}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "The Great Gulp developers"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\greatgulp.exe"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  ; The size Add/Remove Programs shows, in KiB.
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

; Off unless ticked: a silent install (/S) makes no desktop shortcut.
Section /o "Desktop shortcut" SecDesktop
  CreateShortcut "$DESKTOP\${GAME}.lnk" "$INSTDIR\greatgulp.exe" "" "$INSTDIR\greatgulp.exe" 0
SectionEnd

LangString DESC_SecGame ${LANG_ENGLISH} "The game, its media and a Start-menu entry."
LangString DESC_SecDesktop ${LANG_ENGLISH} "A shortcut to the game on the desktop."
!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${SecGame} $(DESC_SecGame)
  !insertmacro MUI_DESCRIPTION_TEXT ${SecDesktop} $(DESC_SecDesktop)
!insertmacro MUI_FUNCTION_DESCRIPTION_END

; The uninstaller undoes the kind of installation it belongs to: for every user when the machine's
; uninstall entry names its folder.
Function un.onInit
  SetShellVarContext current
  ReadRegStr $R0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $R0 == $INSTDIR
    SetShellVarContext all
  ${EndIf}
FunctionEnd

; Only what the installer put there goes: the players' scores, settings and replays live in
; %APPDATA%\greatgulp and stay.
Section "Uninstall"
  Delete "$SMPROGRAMS\${GAME}.lnk"
  Delete "$DESKTOP\${GAME}.lnk"
  Delete "$INSTDIR\greatgulp.exe"
  Delete "$INSTDIR\OpenAL32.dll"
  Delete "$INSTDIR\README.txt"
  RMDir /r "$INSTDIR\media"
  RMDir /r "$INSTDIR\licences"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
  DeleteRegKey SHCTX "${SETTINGS_KEY}"
SectionEnd
