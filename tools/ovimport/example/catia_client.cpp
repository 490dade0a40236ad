// catia_client FILE.model OUT.ovp: a CATIA file imported through the CATIA file server.
#include <cstdio>

#include "addin/ole_dm_interfaces.h"
#include "platform/com.h"
#include "platform/owned_values.h"
#include "platform/stream.h"

int main(int argc, char** argv) {
  if (argc != 3) return std::fprintf(stderr, "usage: catia_client FILE.model OUT.ovp\n"), 1;
  CoInitialize(nullptr);
  IOVCATIAOleDM* server = nullptr;
  IPersistFile* file = nullptr;
  HRESULT hr = CoCreateInstance(CLSID_OVCATIAOleDM, nullptr, CLSCTX_INPROC_SERVER, IID_IOVCATIAOleDM,
                                reinterpret_cast<void**>(&server));
  if (hr == S_OK) hr = server->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file));
  if (hr == S_OK) hr = file->Load(ov::Utf8ToUtf16(argv[1]).c_str(), 0);  // S_FALSE: file refused
  LONG solids = 0;
  IOVCATIAPartsCollection* parts = nullptr;  // the server's own: no reference to release
  if (hr == S_OK) hr = server->get_Parts(&parts);
  if (hr == S_OK) hr = parts->get_Count(&solids);
  if (hr == S_OK && solids > 0) hr = server->SaveAsOVP(ov::BstrText(argv[2]).get());  // none: writes nothing
  std::printf("catia_client: %ld solid(s), answer 0x%08X\n", static_cast<long>(solids), static_cast<unsigned>(hr));
  if (file) file->Release();
  if (server) server->Release();
  CoUninitialize();
  return hr == S_OK && solids > 0 ? 0 : 1;
}
