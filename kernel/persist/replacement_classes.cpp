/*
 * Creates the objects of a graph being loaded, falling back to classes that the registry names as
 * replacements. ReplacementOf reads the default value of HKEY_CLASSES_ROOT\Replacement\{CLSID}
 * through OpenKey and DefaultValueText. GraphObjectFactory::Create walks that chain with TryCreate
 * and keeps the class object that succeeded in served_.
 */
#include "replacement_classes.h"

#include <string>
#include <unordered_set>

#include "persist_error_info.h"
#include "platform/com.h"
#include "platform/registry.h"

namespace ov::persist {

namespace {

constexpr DWORD kMaxReplacementBytes = 2000;

class OpenKey {
 public:
  explicit OpenKey(const std::string& path) {
    // On any failure key_ is set to null. The destructor then closes nothing, and DefaultValueText
    // reads the key as absent.
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_QUERY_VALUE, &key_) != ERROR_SUCCESS) key_ = nullptr;
  }
  ~OpenKey() {
    if (key_) RegCloseKey(key_);
  }
  OpenKey(const OpenKey&) = delete;
  OpenKey& operator=(const OpenKey&) = delete;
  HKEY get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

// The default value of the key as text; empty when it is missing or not text.
std::string DefaultValueText(const OpenKey& key) {
  if (!key.get()) return {};
  BYTE data[kMaxReplacementBytes];
  DWORD size = sizeof data;
  DWORD type = REG_NONE;
  // A value longer than the 2000-byte buffer fails the query, so it counts as no replacement.
  if (RegQueryValueExA(key.get(), nullptr, nullptr, &type, data, &size) != ERROR_SUCCESS) return {};
  if (type != REG_SZ && type != REG_EXPAND_SZ) return {};
  std::string text(reinterpret_cast<const char*>(data), size);
  // size counts the bytes stored, including the terminator when there is one. Cutting at the first
  // null drops the terminator, and a value stored without one is kept whole.
  if (auto end = text.find('\0'); end != std::string::npos) text.resize(end);
  return text;
}

}  // namespace

std::optional<CLSID> ReplacementOf(const CLSID& clsid) {
  const std::string text = DefaultValueText(OpenKey("Replacement\\" + GuidToString(clsid)));
  if (text.empty()) return std::nullopt;
  const std::u16string wide = Utf8ToUtf16(text);
  CLSID replacement{};
  if (FAILED(CLSIDFromString(wide.c_str(), &replacement))) return std::nullopt;
  return replacement;
}

ComPtr<IUnknown> GraphObjectFactory::Create(const CLSID& clsid) {
  ComPtr<IUnknown> object;
  // If a cached class object fails to create, the code falls through to the full chain below.
  if (auto known = served_.find(clsid); known != served_.end())
    if (SUCCEEDED(known->second->CreateInstance(nullptr, IID_IUnknown, object.PutVoid()))) return object;

  std::unordered_set<CLSID, GuidHash> tried;
  CLSID current = clsid;
  for (;;) {
    ComPtr<IClassFactory> factory;
    HRESULT hr = TryCreate(current, factory, object);
    if (SUCCEEDED(hr)) {
      // The class object is cached under clsid, not current. The next request for clsid then skips
      // the chain, even when a replacement served it.
      served_[clsid] = std::move(factory);
      return object;
    }
    tried.insert(current);
    std::optional<CLSID> next = ReplacementOf(current);
    // A cycle ends here. Say A names B and B names A: A fails and then B fails, so tried holds {A,
    // B}. next is A again, so the error names B's ProgID with B's HRESULT.
    if (!next || tried.contains(*next)) {
      std::u16string description(kCannotCreateText);
      description += ProgIdOf(current);
      RaiseWithErrorInfo(hr, description);
    }
    current = *next;
  }
}

HRESULT GraphObjectFactory::TryCreate(const CLSID& clsid, ComPtr<IClassFactory>& factory, ComPtr<IUnknown>& object) {
  HRESULT hr = CoGetClassObject(clsid, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER, nullptr, IID_IClassFactory,
                                factory.PutVoid());
  if (FAILED(hr)) return hr;
  return factory->CreateInstance(nullptr, IID_IUnknown, object.PutVoid());
}

}  // namespace ov::persist
