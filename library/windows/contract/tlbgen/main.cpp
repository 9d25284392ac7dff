// tlbgen IDL win32|win64 OUT: writes the type library that IDL describes, for 32-bit or
// 64-bit Windows, to OUT. Runs on the build machine.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "idl.h"
#include "msft.h"

int main(int argc, char** argv) {
  if (argc != 4 || (std::string(argv[2]) != "win32" && std::string(argv[2]) != "win64")) {
    std::cerr << "usage: tlbgen IDL win32|win64 OUT\n";
    return 2;
  }
  const std::string idl = argv[1], out = argv[3];
  std::ifstream in(idl, std::ios::binary);
  if (!in) {
    std::cerr << "tlbgen: cannot read " << idl << "\n";
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  try {
    tlbgen::Library lib = tlbgen::ParseIdl(text.str(), idl);
    auto bytes = tlbgen::WriteTypeLib(lib, std::string(argv[2]) == "win64" ? tlbgen::SysKind::kWin64 : tlbgen::SysKind::kWin32);
    const std::string tmp = out + ".tmp";
    {
      std::ofstream o(tmp, std::ios::binary | std::ios::trunc);
      o.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
      if (!o) {
        std::cerr << "tlbgen: cannot write " << tmp << "\n";
        return 1;
      }
    }
    if (std::rename(tmp.c_str(), out.c_str()) != 0) {
      std::cerr << "tlbgen: cannot write " << out << "\n";
      return 1;
    }
  } catch (const tlbgen::ParseError& e) {
    std::cerr << "tlbgen: " << e.what() << "\n";  // names the file and line already
    return 1;
  } catch (const std::exception& e) {
    std::cerr << "tlbgen: " << idl << ": " << e.what() << "\n";
    return 1;
  }
  return 0;
}
