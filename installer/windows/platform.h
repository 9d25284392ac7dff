// The Win32 implementations of the installer's ports.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ports.h"

namespace bindrek::win {

std::wstring Wide(std::string_view utf8);
std::string Utf8(std::wstring_view wide);
// To the system code page of the "A" functions, never with a look-alike: a character that
// the code page lacks becomes its default character ('?', which no file name holds).
std::string ToAnsi(std::string_view utf8);
std::string FromAnsi(std::string_view ansi);
// The text in the system code page when the code page holds every one of its characters.
std::optional<std::string> ExactAnsi(std::string_view utf8);

class WinRegistry : public Registry {
 public:
  long OpenKeyEx(RegKey root, const std::string& subKey, std::uint32_t access, RegKey* result) override;
  long EnumKey(RegKey key, std::uint32_t index, char* name, std::uint32_t nameSize) override;
  long QueryValueEx(RegKey key, const std::string& valueName, std::uint32_t* type, unsigned char* data,
                    std::uint32_t* dataSize) override;
  long OpenKey(RegKey root, const std::string& subKey, RegKey* result) override;
  long CreateKey(RegKey root, const std::string& subKey, RegKey* result) override;
  long SetValueEx(RegKey key, const std::string& valueName, std::uint32_t type, const unsigned char* data,
                  std::uint32_t dataSize) override;
  long CloseKey(RegKey key) override;
  long QueryValueWide(RegKey key, const std::string& valueName, std::uint32_t* type, std::string* data) override;
  long SetValueWide(RegKey key, const std::string& valueName, std::uint32_t type, const std::string& data) override;
  std::string ExpandEnvironment(const std::string& utf8) override;
  std::string ToCodePage(std::string_view utf8) override { return ToAnsi(utf8); }
  std::string FromCodePage(std::string_view bytes) override { return FromAnsi(bytes); }
  bool FitsCodePage(std::string_view utf8) override { return ExactAnsi(utf8).has_value(); }
  std::uint32_t OtherView() override;
};

class WinFiles : public Files {
 public:
  bool Exists(const std::string& path) override;
  bool CopyReplacing(const std::string& from, const std::string& to) override;
  bool Delete(const std::string& path) override;
  std::string FullPath(const std::string& path) override;
  std::optional<FileId> Identity(const std::string& path) override;
};

class WinExcel : public Excel {
 public:
  std::unique_ptr<ExcelApplication> CreateNew() override;
  bool RunningInstanceReachable() override;
};

class WinMessageBoxes : public MessageBoxes {
 public:
  void Show(const std::string& text, Icon icon) override;
};

class WinProcess : public Process {
 protected:
  void Terminate(int exitCode) override;
};

// frmBindrek as a Win32 dialog; created hidden on first use.
class WinWindow : public Window {
 public:
  std::function<void()> onInstall;
  std::function<void()> onOK;

  void SetTextColour(Field field, Rgb colour) override;
  void SetText(Field field, const std::string& text) override;
  void SetInstallEnabled(bool enabled) override;
  void ShowModal() override;

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  void Ensure();
  HWND FieldWindow(Field field);

  HWND hwnd_ = nullptr;
  HWND owner_ = nullptr;
  HFONT font_ = nullptr;
  bool closed_ = false;
  std::vector<HWND> controls_;  // in tab order
  COLORREF colours_[8] = {};
};

}  // namespace bindrek::win
