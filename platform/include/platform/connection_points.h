/*
 * Each COM interface is declared as a struct of pure virtual methods, with its interface
 * identifier bound just after it by OV_DECLARE_IID. The enumerators and CONNECTDATA let a
 * connection point list its subscribed sinks, and IProvideClassInfo2 extends IProvideClassInfo.
 */
#pragma once
// Connection points: how an object offers outgoing (event) interfaces and a
// sink subscribes to them, and how an object names its class and its default
// source interface.
#include "platform/guid.h"
#include "platform/typeinfo.h"
#include "platform/unknown.h"

// Declared ahead because IConnectionPoint and IConnectionPointContainer each name the other in a
// method.
struct IConnectionPoint;
struct IConnectionPointContainer;

// One subscription as an enumerator reports it: the sink and the cookie Advise gave it.
struct CONNECTDATA {
  IUnknown* pUnk;
  DWORD dwCookie;
};

// Next fills up to cConnections entries and reports in pcFetched how many it wrote.
struct IEnumConnections : IUnknown {
  STDMETHOD(Next)(ULONG cConnections, CONNECTDATA* rgcd, ULONG* pcFetched) = 0;
  STDMETHOD(Skip)(ULONG cConnections) = 0;
  STDMETHOD(Reset)() = 0;
  STDMETHOD(Clone)(IEnumConnections** ppEnum) = 0;
};
OV_DECLARE_IID(IEnumConnections, "B196B287-BAB4-101A-B69C-00AA00341D07");

struct IConnectionPoint : IUnknown {
  STDMETHOD(GetConnectionInterface)(IID* pIID) = 0;
  STDMETHOD(GetConnectionPointContainer)(IConnectionPointContainer** ppCPC) = 0;
  // The cookie written to pdwCookie is the value Unadvise later takes to drop this sink.
  STDMETHOD(Advise)(IUnknown* pUnkSink, DWORD* pdwCookie) = 0;
  STDMETHOD(Unadvise)(DWORD dwCookie) = 0;
  STDMETHOD(EnumConnections)(IEnumConnections** ppEnum) = 0;
};
OV_DECLARE_IID(IConnectionPoint, "B196B286-BAB4-101A-B69C-00AA00341D07");

struct IEnumConnectionPoints : IUnknown {
  STDMETHOD(Next)(ULONG cConnections, IConnectionPoint** ppCP, ULONG* pcFetched) = 0;
  STDMETHOD(Skip)(ULONG cConnections) = 0;
  STDMETHOD(Reset)() = 0;
  STDMETHOD(Clone)(IEnumConnectionPoints** ppEnum) = 0;
};
OV_DECLARE_IID(IEnumConnectionPoints, "B196B285-BAB4-101A-B69C-00AA00341D07");

struct IConnectionPointContainer : IUnknown {
  STDMETHOD(EnumConnectionPoints)(IEnumConnectionPoints** ppEnum) = 0;
  STDMETHOD(FindConnectionPoint)(REFIID riid, IConnectionPoint** ppCP) = 0;
};
OV_DECLARE_IID(IConnectionPointContainer, "B196B284-BAB4-101A-B69C-00AA00341D07");

inline constexpr HRESULT CONNECT_E_NOCONNECTION = MakeHResult(0x80040200);
inline constexpr HRESULT CONNECT_E_ADVISELIMIT = MakeHResult(0x80040201);
inline constexpr HRESULT CONNECT_E_CANNOTCONNECT = MakeHResult(0x80040202);

struct IProvideClassInfo : IUnknown {
  STDMETHOD(GetClassInfo)(ITypeInfo** ppTI) = 0;
};
OV_DECLARE_IID(IProvideClassInfo, "B196B283-BAB4-101A-B69C-00AA00341D07");

// The dwGuidKind value GetGUID takes to ask for the default source interface's IID.
inline constexpr DWORD GUIDKIND_DEFAULT_SOURCE_DISP_IID = 1;

struct IProvideClassInfo2 : IProvideClassInfo {
  STDMETHOD(GetGUID)(DWORD dwGuidKind, GUID* pGUID) = 0;
};
OV_DECLARE_IID(IProvideClassInfo2, "A6BC3AC0-DBAA-11CE-9DE3-00AA004BB851");
