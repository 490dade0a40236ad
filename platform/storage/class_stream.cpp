// Class identifiers in streams and storages.
#include "platform/byte_order.h"
#include "platform/storage.h"

// Stores the CLSID as kStoredGuidSize bytes at the stream's current position; a short write
// reported as success still returns STG_E_MEDIUMFULL.
HRESULT WriteClassStm(IStream* pStm, REFCLSID rclsid) {
  if (!pStm) return E_INVALIDARG;
  BYTE bytes[ov::kStoredGuidSize];
  ov::StoreGuid(bytes, 0, rclsid);
  ULONG written = 0;
  HRESULT hr = pStm->Write(bytes, sizeof bytes, &written);
  if (FAILED(hr)) return hr;
  return written == sizeof bytes ? S_OK : STG_E_MEDIUMFULL;
}

HRESULT ReadClassStm(IStream* pStm, CLSID* pclsid) {
  if (!pStm || !pclsid) return E_INVALIDARG;
  BYTE bytes[ov::kStoredGuidSize];
  ULONG read = 0;
  HRESULT hr = pStm->Read(bytes, sizeof bytes, &read);
  if (FAILED(hr)) return hr;
  // Fewer bytes than a whole GUID, as at the end of the stream, is STG_E_READFAULT, and *pclsid is
  // left unchanged.
  if (read != sizeof bytes) return STG_E_READFAULT;
  *pclsid = ov::LoadGuid(bytes, 0);
  return S_OK;
}

HRESULT WriteClassStg(IStorage* pStg, REFCLSID rclsid) {
  if (!pStg) return E_INVALIDARG;
  return pStg->SetClass(rclsid);
}

HRESULT ReadClassStg(IStorage* pStg, CLSID* pclsid) {
  if (!pStg || !pclsid) return E_INVALIDARG;
  STATSTG stat{};
  // STATFLAG_NONAME asks for no name, so only the class is taken; on failure the HRESULT is
  // returned and *pclsid is untouched.
  HRESULT hr = pStg->Stat(&stat, STATFLAG_NONAME);
  if (SUCCEEDED(hr)) *pclsid = stat.clsid;
  return hr;
}
