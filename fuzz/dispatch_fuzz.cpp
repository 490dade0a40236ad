// The Automation surface of the kernel servers, driven through
// IDispatch::Invoke as a script drives it. Every class registered by the
// servers that answers IDispatch is probed once for its members (each DISPID
// its type information names, with the kind and the argument count Invoke
// takes for it). An input then picks a class and makes calls: a member of any
// object made so far (the first, and every object a call answered), and for
// each argument a value of the kind scripts get wrong: zero, negative and huge
// numbers of any width, NaN and infinities, null and odd strings (and strings
// that coerce to numbers, or fail to), null objects and other objects, arrays
// of odd bounds and element types, and arguments by reference, to nothing
// too. Any answer is fine; a crash, a hang or a leak is not.
//
// Layout: a byte picking the class, then per call a byte picking the object,
// a byte picking the member, and per argument a byte picking the value (and
// what that value reads further).
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <limits>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "kernel/attribute_holder_interfaces.h"
#include "platform/com.h"
#include "platform/com_ptr.h"
#include "platform/guid.h"
#include "platform/oleauto.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "platform/stream.h"
#include "platform/typeinfo.h"

namespace {

using ov::ComPtr;
using ov::fuzz::InputReader;

struct Member {
  DISPID id;
  WORD kind;
  UINT args;
};

// Calls an input makes at most, and objects it keeps at most.
constexpr std::size_t kMaxCalls = 24;
constexpr std::size_t kMaxObjects = 16;
constexpr UINT kMaxArgs = 8;
// DISPIDs probed: the members of the servers' interfaces number from 0 up
// (DISPID_VALUE is 0), with a few standard negative ones.
constexpr DISPID kHighestProbed = 400;
const DISPID kStandardIds[] = {DISPID_NEWENUM, DISPID_EVALUATE, DISPID_UNKNOWN};

ComPtr<IDispatch> Create(const CLSID& clsid) {
  ComPtr<IDispatch> object;
  if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, object.PutVoid()))) return {};
  return object;
}

HRESULT Call(IDispatch& object, DISPID id, WORD kind, std::vector<VARIANT>& args, VARIANT* result) {
  DISPID put = DISPID_PROPERTYPUT;
  DISPPARAMS params{args.empty() ? nullptr : args.data(), nullptr, static_cast<UINT>(args.size()), 0};
  if (kind & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) params.rgdispidNamedArgs = &put, params.cNamedArgs = 1;
  EXCEPINFO error{};
  UINT argError = 0;
  const HRESULT hr = object.Invoke(id, IID_NULL, 0, kind, &params, result, &error, &argError);
  SysFreeString(error.bstrSource);
  SysFreeString(error.bstrDescription);
  SysFreeString(error.bstrHelpFile);
  return hr;
}

// The members of one object: Invoke answers DISP_E_MEMBERNOTFOUND for a kind
// it lacks and DISP_E_BADPARAMCOUNT for a wrong count, before it looks at an
// argument. Probed with missing arguments, which no member takes as a number,
// a string or an object; a member of no arguments runs (on a probe object).
std::vector<Member> ProbeMembers(const CLSID& clsid) {
  std::vector<Member> members;
  ComPtr<IDispatch> probe = Create(clsid);
  ComPtr<ITypeInfo> info;
  if (!probe || FAILED(probe->GetTypeInfo(0, 0, info.Put())) || !info) return members;
  std::vector<DISPID> ids(std::begin(kStandardIds), std::end(kStandardIds));
  for (DISPID id = 0; id <= kHighestProbed; ++id) ids.push_back(id);
  for (const DISPID id : ids) {
    BSTR name = nullptr;
    UINT names = 0;
    const HRESULT named = info->GetNames(id, &name, 1, &names);
    SysFreeString(name);
    if (FAILED(named) || names == 0) continue;
    for (const WORD kind : {WORD{DISPATCH_METHOD}, WORD{DISPATCH_PROPERTYGET}, WORD{DISPATCH_PROPERTYPUT}}) {
      for (UINT count = 0; count <= kMaxArgs; ++count) {
        std::vector<VARIANT> args(count);
        for (VARIANT& a : args) a.vt = VT_ERROR, a.scode = DISP_E_PARAMNOTFOUND;
        VARIANT result;
        VariantInit(&result);
        const HRESULT hr = Call(*probe.get(), id, kind, args, &result);
        VariantClear(&result);
        if (hr == DISP_E_MEMBERNOTFOUND) break;
        if (hr == DISP_E_BADPARAMCOUNT) continue;
        members.push_back({id, kind, count});
        break;
      }
    }
  }
  return members;
}

struct Class {
  CLSID clsid;
  std::vector<Member> members;
};

// Every class in the private registry that answers IDispatch, in the order
// of their keys.
std::vector<Class> ProbeClasses() {
  std::vector<Class> classes;
  HKEY root = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, "CLSID", 0, KEY_READ, &root) != ERROR_SUCCESS) return classes;
  for (DWORD k = 0;; ++k) {
    char name[128];
    DWORD length = sizeof name;
    if (RegEnumKeyExA(root, k, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    CLSID clsid;
    if (!ov::GuidFromString(std::string_view(name, length), clsid) || !Create(clsid)) continue;
    classes.push_back({clsid, ProbeMembers(clsid)});
  }
  RegCloseKey(root);
  return classes;
}

const std::vector<Class>& Classes() {
  static const std::vector<Class> classes = [] {
    ov::fuzz::UseServers({"OVGeometry.so", "OVSolid.so", "OVFacet.so", "OVPersist.so", "OVPart.so", "OVMisc.so"});
    std::vector<Class> found = ProbeClasses();
    if (found.empty()) ov::fuzz::Finding("no class answers IDispatch");
    return found;
  }();
  return classes;
}

double Number(InputReader& in) {
  static const double kNumbers[] = {0.0, 1.0, -1.0, 0.5, 2.0, 3.0, 1e-300, 1e300, -1e300, 65536.0, 2147483648.0,
                                    std::numeric_limits<double>::quiet_NaN(), HUGE_VAL, -HUGE_VAL, 1e-7};
  const std::uint8_t pick = in.Byte();
  if (pick < std::size(kNumbers)) return kNumbers[pick];
  std::uint64_t bits = 0;
  for (int k = 0; k < 8; ++k) bits = bits << 8 | in.Byte();
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return pick & 1 ? value : static_cast<double>(static_cast<std::int16_t>(bits));
}

LONG Integer(InputReader& in) {
  static const LONG kIntegers[] = {0, 1, -1, 2, 3, 4, 7, 16, 100, 255, 65535, 65536, 0x7FFFFFFF, -0x7FFFFFFF - 1};
  const std::uint8_t pick = in.Byte();
  if (pick < std::size(kIntegers)) return kIntegers[pick];
  return static_cast<LONG>(static_cast<std::int16_t>(in.U16()));
}

// File names lie in the scratch folder, so that members that write the file
// they are given write nothing anywhere else.
BSTR Text(InputReader& in) {
  static const std::u16string folder = ov::Utf8ToUtf16(ov::fuzz::ScratchFolder() + "/");
  // Texts a member taking a number or a flag is handed, coerced.
  static const char16_t* const kTexts[] = {u"1.5", u" -7 ", u"1e400", u"&H10", u"abc", u"TRUE", u"0", u"-1e-320"};
  const std::size_t pick = in.Byte() % (6 + std::size(kTexts));
  switch (pick) {
    case 0: return nullptr;
    case 1: return SysAllocString(u"");
    case 2: return SysAllocString((folder + u"a").c_str());
    case 3: return SysAllocString(u"OVGeoPoint3.OVGeoPoint3");
    case 4: return SysAllocString((folder + std::u16string(300, u'x')).c_str());
    case 5: return SysAllocString((folder + u"scratch.dat").c_str());
    default: return SysAllocString(kTexts[pick - 6]);
  }
}

// What by-reference arguments point at, kept until the input's calls are
// done.
struct Referents {
  Referents() = default;
  Referents(const Referents&) = delete;
  Referents& operator=(const Referents&) = delete;
  ~Referents() {
    for (VARIANT& v : variants) VariantClear(&v);
  }
  std::deque<double> doubles;
  std::deque<LONG> longs;
  std::deque<VARIANT> variants;
};

IUnknown* AnObject(InputReader& in, const std::vector<ComPtr<IDispatch>>& objects) {
  const std::uint8_t pick = in.Byte();
  if (pick == 0 || objects.empty()) return nullptr;
  IUnknown* object = objects[pick % objects.size()].get();
  object->AddRef();
  return object;
}

// A one- or two-dimensional array of numbers, integers or objects, of a
// length and lower bound picked from the input.
SAFEARRAY* AnArray(InputReader& in, const std::vector<ComPtr<IDispatch>>& objects) {
  static const VARTYPE kTypes[] = {VT_R8, VT_I4, VT_UNKNOWN, VT_VARIANT, VT_R4, VT_I2};
  const VARTYPE type = kTypes[in.Byte() % std::size(kTypes)];
  const UINT dimensions = in.Byte() % 4 == 0 ? 2 : 1;
  SAFEARRAYBOUND bounds[2];
  for (UINT d = 0; d < dimensions; ++d)
    bounds[d] = {static_cast<ULONG>(in.Byte() % 20), static_cast<LONG>(static_cast<std::int8_t>(in.Byte() % 5) - 1)};
  SAFEARRAY* array = SafeArrayCreate(type, dimensions, bounds);
  if (!array) return nullptr;
  const ULONG cells = dimensions == 2 ? bounds[0].cElements * bounds[1].cElements : bounds[0].cElements;
  for (ULONG k = 0; k < cells; ++k) {
    LONG at[2] = {static_cast<LONG>(k % bounds[0].cElements) + bounds[0].lLbound, 0};
    if (dimensions == 2) at[1] = static_cast<LONG>(k / bounds[0].cElements) + bounds[1].lLbound;
    // SafeArrayPutElement copies the value it is pointed at; an interface is
    // handed itself.
    const auto store = [&](auto value) { return SafeArrayPutElement(array, at, &value); };
    HRESULT put = S_OK;
    if (type == VT_R8) {
      put = store(Number(in));
    } else if (type == VT_R4) {
      put = store(static_cast<float>(Number(in)));
    } else if (type == VT_I4) {
      put = store(Integer(in));
    } else if (type == VT_I2) {
      put = store(static_cast<SHORT>(Integer(in)));
    } else if (type == VT_UNKNOWN) {
      IUnknown* v = AnObject(in, objects);
      put = SafeArrayPutElement(array, at, v);
      if (v) v->Release();
    } else {
      VARIANT v;
      VariantInit(&v);
      v.vt = VT_R8, v.dblVal = Number(in);
      put = store(v);
    }
    if (FAILED(put)) ov::fuzz::Finding("an array element cannot be stored");
  }
  return array;
}

// A value of the kind picked, by value or (for numbers and variants) by
// reference, the referent kept in referents; a by-reference argument may
// also point at nothing.
VARIANT AnArgument(InputReader& in, const std::vector<ComPtr<IDispatch>>& objects, Referents& referents,
                   int depth = 0) {
  VARIANT v;
  VariantInit(&v);
  switch (in.Byte() % 20) {
    case 0: v.vt = VT_EMPTY; break;
    case 1: v.vt = VT_ERROR, v.scode = DISP_E_PARAMNOTFOUND; break;
    case 2: case 3: v.vt = VT_R8, v.dblVal = Number(in); break;
    case 4: case 5: v.vt = VT_I4, v.lVal = Integer(in); break;
    case 6: v.vt = VT_I2, v.iVal = static_cast<SHORT>(Integer(in)); break;
    case 7: v.vt = VT_BOOL, v.boolVal = in.Byte() & 1 ? VARIANT_TRUE : VARIANT_FALSE; break;
    case 8: v.vt = VT_BSTR, v.bstrVal = Text(in); break;
    case 9: v.vt = VT_DISPATCH, v.pdispVal = static_cast<IDispatch*>(AnObject(in, objects)); break;
    case 10: v.vt = VT_UNKNOWN, v.punkVal = AnObject(in, objects); break;
    case 11: v.vt = VT_NULL; break;
    case 12: v.vt = VT_R4, v.fltVal = static_cast<float>(Number(in)); break;
    case 13: v.vt = VT_UI1, v.bVal = in.Byte(); break;
    case 14: v.vt = VT_DATE, v.date = Number(in); break;
    case 15:
      v.vt = VT_BYREF | VT_R8;
      v.pdblVal = in.Byte() & 1 ? &referents.doubles.emplace_back(Number(in)) : nullptr;
      break;
    case 16:
      v.vt = VT_BYREF | VT_I4;
      v.plVal = in.Byte() & 1 ? &referents.longs.emplace_back(Integer(in)) : nullptr;
      break;
    case 17:
      if (depth > 0) break;
      v.vt = VT_BYREF | VT_VARIANT;
      v.pvarVal = &referents.variants.emplace_back(AnArgument(in, objects, referents, depth + 1));
      break;
    default: {
      SAFEARRAY* array = AnArray(in, objects);
      if (!array) break;
      VARTYPE type = VT_EMPTY;
      SafeArrayGetVartype(array, &type);
      v.vt = static_cast<VARTYPE>(VT_ARRAY | type), v.parray = array;
    }
  }
  return v;
}

// With OV_FUZZ_TRACE set, each call is written to standard error: the
// object, the member's name, kind and arguments, and the answer.
bool Tracing() {
  static const bool tracing = !ov::GetEnv("OV_FUZZ_TRACE").empty();
  return tracing;
}

void Trace(std::size_t object, const Member& member, const std::vector<VARIANT>& args, HRESULT hr) {
  std::string text = "object " + std::to_string(object) + " member " + std::to_string(member.id) + " kind " +
                     std::to_string(member.kind) + " (";
  for (const VARIANT& a : args) {
    text += " vt=" + std::to_string(a.vt);
    if (a.vt == VT_R8) text += ":" + std::to_string(a.dblVal);
    if (a.vt == VT_I4) text += ":" + std::to_string(a.lVal);
  }
  char code[16];
  std::snprintf(code, sizeof code, "%08X", static_cast<unsigned>(hr));
  std::fprintf(stderr, "%s ) -> %s\n", text.c_str(), code);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<Class>& classes = Classes();
  InputReader in(data, size);
  const std::size_t pick = in.Byte() % classes.size();
  const Class& first = classes[pick];
  if (Tracing()) {
    LPOLESTR name = nullptr;
    ProgIDFromCLSID(first.clsid, &name);
    std::fprintf(stderr, "class %zu %s\n", pick, name ? ov::Utf16ToUtf8(name).c_str() : "?");
    CoTaskMemFree(name);
  }
  Referents referents;  // outlives every call and every object
  std::vector<ComPtr<IDispatch>> objects;
  std::vector<const std::vector<Member>*> membersOf;
  objects.push_back(Create(first.clsid));
  membersOf.push_back(&first.members);
  for (std::size_t call = 0; call < kMaxCalls && !in.empty(); ++call) {
    const std::size_t which = in.Byte() % objects.size();
    const std::vector<Member>& members = *membersOf[which];
    if (members.empty()) continue;
    const Member& member = members[in.Byte() % members.size()];
    std::vector<VARIANT> args;
    for (UINT k = 0; k < member.args; ++k) args.push_back(AnArgument(in, objects, referents));
    VARIANT result;
    VariantInit(&result);
    const HRESULT hr = Call(*objects[which].get(), member.id, member.kind, args, &result);
    if (Tracing()) Trace(which, member, args, hr);
    for (VARIANT& a : args) VariantClear(&a);
    // An object answered joins those the calls may use, with the members of
    // its class where it names one it was made from.
    if ((result.vt == VT_DISPATCH || result.vt == VT_UNKNOWN) && result.punkVal && objects.size() < kMaxObjects) {
      ComPtr<IDispatch> answered;
      ComPtr<IPersist> persist;
      CLSID clsid{};
      if (SUCCEEDED(result.punkVal->QueryInterface(IID_IDispatch, answered.PutVoid())) &&
          SUCCEEDED(result.punkVal->QueryInterface(IID_IPersist, persist.PutVoid())) &&
          SUCCEEDED(persist->GetClassID(&clsid)))
        for (const Class& c : classes)
          if (IsEqualGUID(c.clsid, clsid)) {
            objects.push_back(answered);
            membersOf.push_back(&c.members);
            break;
          }
    }
    VariantClear(&result);
  }
  // An object listed among its own attributes, or two among each other's,
  // hold each other for good, as any COM objects in a cycle do; the calls may
  // well have made such a cycle, which is no fault, so the attributes go.
  for (const ComPtr<IDispatch>& object : objects) {
    ComPtr<IOVAttributeHolder> holder;
    if (object && SUCCEEDED(object->QueryInterface(IID_IOVAttributeHolder, holder.PutVoid())))
      holder->RemoveAttributes(IID_IUnknown);
  }
  return 0;
}
