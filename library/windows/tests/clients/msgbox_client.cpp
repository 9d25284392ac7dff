// The library's message boxes for real (under an X display): each call that shows a box
// runs while boxdriver finds the box by its title, reads its buttons and text and presses
// the button the case wants.
// Usage: msgbox_client DLL BOXDRIVER refusals GROUPING DECIMAL | phase
// GROUPING and DECIMAL are the symbols the user's settings hold; "none" stands for an empty one.
#include <clocale>
#include <functional>
#include <string>
#include <vector>

#include "client.h"
#include "wait.h"

using namespace client;

namespace {

Server server;
std::wstring driver;

struct Seen {
  bool shown = false;
  std::wstring buttons, text;
};

// Runs call while the driver waits for a box titled title and presses button.
Seen WithBox(const wchar_t* title, const wchar_t* button, const std::function<void()>& call) {
  Seen seen;
  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
  HANDLE read = nullptr, write = nullptr;
  CreatePipe(&read, &write, &sa, 1 << 16);
  SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
  std::wstring cmd = L"\"" + driver + L"\" \"" + title + L"\" " + button;
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdOutput = write;
  si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) {
    std::printf("cannot start the box driver\n");
    CloseHandle(read);
    CloseHandle(write);
    return seen;
  }
  CloseHandle(write);
  call();
  // The call has returned: the driver has pressed the button, or given up at the deadline.
  if (WaitForSingleObject(pi.hProcess, static_cast<DWORD>(wait::Seconds()) * 1000) != WAIT_OBJECT_0)
    std::printf("msgbox_client: gave up after %d s waiting for the box driver to end\n", wait::Seconds());
  DWORD code = 1;
  GetExitCodeProcess(pi.hProcess, &code);
  std::wstring out;
  wchar_t buf[512];
  DWORD n = 0;
  while (ReadFile(read, buf, sizeof buf, &n, nullptr) && n) out.append(buf, n / sizeof(wchar_t));
  CloseHandle(read);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  const auto bar = out.find(L'|');
  if (code == 0 && bar != std::wstring::npos) {
    seen.shown = true;
    seen.buttons = out.substr(0, bar);
    seen.text = out.substr(bar + 1);
  }
  return seen;
}

void CheckBox(const Seen& s, const wchar_t* buttons, const std::wstring& text, const char* what) {
  Check(s.shown, what);
  Check(s.buttons == buttons, what);
  if (s.text != text) {
    std::printf("FAIL: %s: text differs\n", what);
    ++failures;
    std::printf("  got: ");
    for (wchar_t c : s.text) std::printf(c < 128 && c >= 32 ? "%c" : "\\u%04X", c);
    std::printf("\n");
  } else {
    ++passes;
  }
}

template <class I>
I* Item(_Honorartafeln* list, SHORT pos) {
  Var v(static_cast<int>(pos));
  _Honorartafel* t = nullptr;
  list->get_Item(&v, &t);
  return t;
}

// The range message of t for the input value v.
void RangeBox(_Honorartafel* t, double v, const std::wstring& first, const std::wstring& last,
              const std::wstring& unit, const std::string& what) {
  HRESULT hr = S_OK;
  const Seen s = WithBox(L"FENU-Talmesk", L"OK", [&] { hr = t->put_Eingangsangabe(v); });
  CheckBox(s, L"OK",
           L"Der Eingangswert liegt außerhalb der Honorartafel. Der Wert muss \r\nzwischen " + first + unit +
               L" und " + last + unit + L" liegen.",
           what.c_str());
  CheckHr(hr, Err(13), (what + ": refused after its box").c_str());
}

// A table of the client's own, built through the collections' Add, with the given input
// values in its rows, under 2009 with messages on.
void ClientTable(Ptr<_Honorartafel>& t, std::initializer_list<double> inputs) {
  Ptr<_Honorartafeln> tafeln;
  server.Create(CLSID_Honorartafeln, &tafeln);
  Bstr p(L"§ 1"), l(L"Test"), w(L"Fläche"), e(L" ha");
  tafeln->Add(&p.b, &l.b, &w.b, &e.b, nullptr, nullptr, nullptr, &t);
  Ptr<_Honorarzeilen2009> rows;
  t->get_Honorarzeilen2009(&rows);
  for (double v : inputs) {
    double a = v, b = 1, c = 2;
    Ptr<_Honorarzeile> z;
    rows->Add(&a, &b, &c, nullptr, nullptr, nullptr, nullptr, nullptr, &z);
  }
  t->put_AusgabeGewaehlt(7);
  t->put_ShowMessages(VARIANT_TRUE);
}

// The range messages of "§ 34" (2009) and of two client tables whose first and last input
// values show the rounding of "#,##0.00": half away from zero on the value's decimal digits.
void RangeBoxes(_Honorartafel* p34, const std::wstring& group, const std::wstring& dec, const std::string& tag) {
  RangeBox(p34, 100, L"25" + group + L"565" + dec + L"00", L"25" + group + L"564" + group + L"594" + dec + L"00",
           L" €", "range box" + tag);
  Ptr<_Honorartafel> t;
  ClientTable(t, {0.125, 1000, 25564.995});
  RangeBox(t.p, 0.1, L"0" + dec + L"13", L"25" + group + L"565" + dec + L"00", L" ha",
           "range box of 0.125 and 25564.995" + tag);
  ClientTable(t, {0.5, 1000, 1234567.125});
  RangeBox(t.p, 2e6, L"0" + dec + L"50", L"1" + group + L"234" + group + L"567" + dec + L"13", L" ha",
           "range box of 0.5 and 1234567.125" + tag);
}

// The four refusals; the range message with the user's grouping and decimal symbols.
void Refusals(const std::wstring& group, const std::wstring& dec) {
  Ptr<_Honorarberechnung> calc;
  if (FAILED(server.Create(CLSID_Honorarberechnung, &calc))) {
    Check(false, "create Honorarberechnung");
    return;
  }
  calc->put_ShowMessages(VARIANT_TRUE);
  Ptr<_Honorartafeln> tafeln;
  calc->get_Honorartafeln(&tafeln);
  Bstr p34(L"§ 34"), bad(L"§ 999"), vi(L"VI"), x(L"X"), p46a(L"§ 46a");
  calc->put_TafelXLA(p34.b);
  SHORT sel = 0;
  calc->get_HonorartafelSelected(&sel);
  Ptr<_Honorartafel> t(Item<_Honorartafel>(tafeln.p, sel));
  HRESULT hr = S_OK;

  Seen s = WithBox(L"FENU-Talmesk", L"OK", [&] { hr = calc->put_TafelXLA(bad.b); });
  CheckBox(s, L"OK", L"Der angegebene Paragraph ist keine gültige Honorartafel", "paragraph box");
  CheckHr(hr, Err(13), "refused paragraph after its box");

  s = WithBox(L"FENU-Talmesk", L"OK", [&] { hr = t->put_ZoneXLA(vi.b); });
  CheckBox(s, L"OK",
           L"Die Angegebene Honorarzone ist ungültig.\r\nFür die angegebene Honorartafel sind die "
           L"Honorarzonen 1-5 möglich",
           "zone box");
  CheckHr(hr, Err(13), "refused zone after its box");

  s = WithBox(L"FENU-Talmesk", L"OK", [&] { hr = t->put_Honorarsatz(100.01); });
  CheckBox(s, L"OK",
           L"Der angegebene Honorarsatz ist ungültig.\r\nDer Wert muss zwischen 0 (0%) und 1 (100%) liegen",
           "rate box");
  CheckHr(hr, Err(13), "refused rate after its box");

  RangeBoxes(t.p, group, dec, "");
  RangeBox(t.p, std::nan(""), L"25" + group + L"565" + dec + L"00",
           L"25" + group + L"564" + group + L"594" + dec + L"00", L" €", "range box of a NaN");
  // Another component of the host process switches the C runtime's locale: the message
  // still follows the user's regional settings alone.
  Check(std::setlocale(LC_ALL, "German_Germany.1252") != nullptr, "German C runtime locale");
  RangeBoxes(t.p, group, dec, " under the German C runtime locale");
  std::setlocale(LC_ALL, "C");

  calc->put_AusgabeGewaehlt(6);
  calc->put_TafelXLA(p46a.b);
  calc->get_HonorartafelSelected(&sel);
  Ptr<_Honorartafel> grades(Item<_Honorartafel>(tafeln.p, sel));
  s = WithBox(L"FENU-Talmesk", L"OK", [&] { hr = grades->put_ZoneXLA(x.b); });
  CheckBox(s, L"OK",
           L"Die Angegebene Honorarzone ist ungültig.\r\nGeben Sie bitte N für Normalstufe oder S für "
           L"Schwierigkeitsstufe an",
           "grade box");
  CheckHr(hr, Err(13), "refused grade after its box");
}

// The phase warning: Cancel keeps the old share, OK stores the new one; no error either way.
void Phase() {
  Ptr<_Leistungsphase> ph;
  server.Create(CLSID_Leistungsphase, &ph);
  ph->put_BewertungMax(10);
  ph->put_ShowMessages(VARIANT_TRUE);
  ph->put_Bewertung(5);
  HRESULT hr = E_FAIL;
  const std::wstring warning = L"Ihre Angabe ist größer als nach FENU vorgesehen!";
  Seen s = WithBox(L"fenu", L"Cancel", [&] { hr = ph->put_Bewertung(10.06); });
  CheckBox(s, L"OK,Cancel", warning, "phase warning, Cancel");
  CheckHr(hr, S_OK, "Cancel raises no error");
  double b = 0;
  ph->get_Bewertung(&b);
  Check(b == 5, "Cancel keeps the old share");
  s = WithBox(L"fenu", L"OK", [&] { hr = ph->put_Bewertung(10.06); });
  CheckBox(s, L"OK,Cancel", warning, "phase warning, OK");
  CheckHr(hr, S_OK, "OK raises no error");
  ph->get_Bewertung(&b);
  Check(b == 10.1, "OK stores 10.1");
}

std::wstring Wide(const char* s) {
  std::wstring w;
  while (*s) w.push_back(static_cast<unsigned char>(*s++));
  return w;
}

std::wstring Symbol(const char* s) { return std::string(s) == "none" ? std::wstring() : Wide(s); }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4 || !server.Load(argv[1])) {
    std::printf("usage: msgbox_client DLL BOXDRIVER refusals GROUPING DECIMAL | phase\n");
    return 2;
  }
  driver = Wide(argv[2]);
  if (argv[2][0] == '/') {
    driver = L"Z:" + driver;
    for (auto& c : driver) if (c == L'/') c = L'\\';
  }
  CoInitialize(nullptr);
  const std::string scenario = argv[3];
  if (scenario == "refusals" && argc >= 6) Refusals(Symbol(argv[4]), Symbol(argv[5]));
  else if (scenario == "phase") Phase();
  else return 2;
  CheckHr(server.CanUnload(), S_OK, "DllCanUnloadNow at the end");
  CoUninitialize();
  return Finish(("msgbox_client " + scenario).c_str());
}
