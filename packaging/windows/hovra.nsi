; The per-user installer of the Windows program, built by CMake with makensis:
;   makensis -INPUTCHARSET UTF8 -DVERSION=0.02 -DPROGRAM=hovra.exe -DICON=hovra.ico
;            -DOUTFILE=hovra-0.02-setup.exe hovra.nsi
; It installs into %LOCALAPPDATA%\Programs\Hovra without administrator rights, adds a Start-menu
; entry, starts the clock at sign-in (the HKCU Run value; a component checked by default) and
; registers itself in Apps & features (HKCU). /S installs silently. The program's settings live
; in %APPDATA%\Hovra\INI (the mark Hovra.installed beside the program says it is installed):
; neither an upgrade nor an uninstall touches them, unless the user ticks their removal (or gives
; /REMOVESETTINGS to a silent uninstall).

; A 64-bit program: the installer then runs where only 64-bit Windows programs do.
Target amd64-unicode
Unicode true
ManifestDPIAware true
RequestExecutionLevel user
SetCompressor /SOLID lzma

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"
!include "WinMessages.nsh"

!define NAME "Hovra"
!define PUBLISHER "Hovra developers"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Hovra"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
!define CLOCK_CLASS "TfmHovra"
!define INSTALLED_MARK "Hovra.installed"

Name "${NAME}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Hovra"
; An upgrade goes where the last install went.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${NAME} ${VERSION}"
VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=0 "ProductName" "${NAME}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=0 "FileDescription" "${NAME} ${VERSION} Setup"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "LegalCopyright" "2026 ${PUBLISHER}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC
!define MUI_FINISHPAGE_RUN "$INSTDIR\hovra.exe"

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "Japanese"

; Asks a running clock to end (WM_CLOSE: it ends with status 0) and waits up to 10 s for its
; window to go, so that its program file can be replaced or removed.
!macro CloseRunningClock
    FindWindow $0 "${CLOCK_CLASS}"
    ${If} $0 <> 0
        DetailPrint "Hovra を終了しています"
        SendMessage $0 ${WM_CLOSE} 0 0 /TIMEOUT=5000
        StrCpy $1 0
        ${DoWhile} $1 < 100
            FindWindow $0 "${CLOCK_CLASS}"
            ${IfThen} $0 = 0 ${|} ${ExitDo} ${|}
            Sleep 100
            IntOp $1 $1 + 1
        ${Loop}
        ; The window goes before the process: give it a moment to let go of its file.
        Sleep 500
    ${EndIf}
!macroend

Section "Hovra" SecProgram
    SectionIn RO
    !insertmacro CloseRunningClock
    SetOutPath "$INSTDIR"
    SetOverwrite on
    File "/oname=hovra.exe" "${PROGRAM}"
    FileOpen $0 "$INSTDIR\${INSTALLED_MARK}" w
    FileWrite $0 "Installed by the Hovra installer: settings live in %APPDATA%\Hovra\INI.$\r$\n"
    FileClose $0
    WriteUninstaller "$INSTDIR\uninstall.exe"
    CreateShortcut "$SMPROGRAMS\Hovra.lnk" "$INSTDIR\hovra.exe" "" "$INSTDIR\hovra.exe" 0

    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${NAME}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\hovra.exe,0"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    IntFmt $0 "0x%08X" $0
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" "$0"

    ; Chosen anew at each install: the component below writes it back when ticked.
    DeleteRegValue HKCU "${RUN_KEY}" "Hovra"
SectionEnd

Section "サインイン時に起動する" SecSignIn
    WriteRegStr HKCU "${RUN_KEY}" "Hovra" '"$INSTDIR\hovra.exe"'
SectionEnd

Section "-un.Hovra"
    !insertmacro CloseRunningClock
    Delete "$INSTDIR\hovra.exe"
    ; A clock that would not end keeps its file: say so, and leave everything else in place.
    ${If} ${FileExists} "$INSTDIR\hovra.exe"
        MessageBox MB_ICONEXCLAMATION|MB_OK "Hovra を終了できなかったため、削除できませんでした。Hovra を終了してから、もう一度削除してください。" /SD IDOK
        SetErrorLevel 2
        Quit
    ${EndIf}
    Delete "$INSTDIR\${INSTALLED_MARK}"
    Delete "$INSTDIR\uninstall.exe"
    Delete "$SMPROGRAMS\Hovra.lnk"
    DeleteRegValue HKCU "${RUN_KEY}" "Hovra"
SectionEnd

Section /o "un.設定も削除する" SecUnSettings
    Delete "$APPDATA\Hovra\INI\Hovra.INI"
    RMDir "$APPDATA\Hovra\INI"
    RMDir "$APPDATA\Hovra"
SectionEnd

; Last, so that a gone entry says the uninstall is over.
Section "-un.Entry"
    ; Only when empty: whatever else the user keeps there stays.
    RMDir "$INSTDIR"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd

Function un.onInit
    ${GetParameters} $0
    ClearErrors
    ${GetOptions} $0 "/REMOVESETTINGS" $1
    ${IfNot} ${Errors}
        !insertmacro SelectSection ${SecUnSettings}
    ${EndIf}
FunctionEnd
