// Bindrek.exe: wires the Win32 ports to the installer's core and runs it.
#include <windows.h>
#include <objbase.h>

#include "bindrek.h"
#include "platform.h"
#include "textutil.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  using namespace bindrek;
  // COM must be initialised before the Excel port creates or finds an instance.
  CoInitialize(nullptr);

  // These are static so that the capture-less lambdas below can reach `ports`, and so that every
  // port lives until the process ends.
  static win::WinRegistry registry;
  static win::WinFiles files;
  static win::WinExcel excel;
  static win::WinMessageBoxes messages;
  static win::WinWindow window;
  static win::WinProcess process;
  static Ports ports{registry, files, excel, messages, window, process};
  // The window calls these on its buttons; each passes the shared ports to the core's handler.
  window.onInstall = [] { cmdInstallieren_Click(ports); };
  window.onOK = [] { cmdOK_Click(ports); };

  Main(ports, win::FromAnsi(ArgumentText(GetCommandLineA())));
}
