/*
 * Declares the interfaces through which the add-in drives the CAD host, as abstract vtable
 * layouts, and ties each to its interface identifier. HostApplication is where calls start: it
 * hands out documents, the frame, modellers and attribute definitions. Those objects hand out the
 * rest: a part document its body, a body its surfaces, an attribute definition its attributes, an
 * attribute its parameters. Each interface derives from IDispatch on its own, so members of one
 * name in different interfaces are unrelated methods at their own slots. The event interface at
 * the end runs the other way: the add-in implements it and the host calls it.
 */
#pragma once
// The CAD host's interfaces, as the add-in calls them: dual interfaces whose
// members sit at fixed vtable slots (IDispatch takes slots 0-6). Slots the
// add-in never calls are filled with placeholders that answer E_NOTIMPL, so a
// slot number is the vtable index here; a host implements the slots it serves.
// The host stand-in (platform/host) implements all of them.
#include "platform/guid.h"
#include "platform/oleauto.h"
#include "platform/unknown.h"

// These are declared ahead because the interfaces name each other in their members, as
// HostApplication's GetFrame names a HostFrame declared further down. Pointers to incomplete types
// are all those members need.
struct HostApplication;
struct HostDocument;
struct HostPartDocument;
struct HostAssemblyDocument;
struct HostComponent;
struct HostDrawingDocument;
struct HostBody;
struct HostSurface;
struct HostModeller;
struct HostSurfaceSource;
struct HostEntity;
struct HostAttributeDefinition;
struct HostAttribute;
struct HostParameter;
struct HostSelectionManager;
struct HostFrame;
struct HostPropertySheet;
struct HostFeature;
struct HostSketchItem;

// A placeholder for a slot the add-in does not call.
#define OV_HOST_SLOT(n) \
  virtual HRESULT STDMETHODCALLTYPE Slot##n() { return E_NOTIMPL; }
// Ten placeholders, slots d0 to d9.
#define OV_HOST_SLOTS(d) \
  OV_HOST_SLOT(d##0) OV_HOST_SLOT(d##1) OV_HOST_SLOT(d##2) OV_HOST_SLOT(d##3) OV_HOST_SLOT(d##4) \
  OV_HOST_SLOT(d##5) OV_HOST_SLOT(d##6) OV_HOST_SLOT(d##7) OV_HOST_SLOT(d##8) OV_HOST_SLOT(d##9)

// The object that calls start from. AddToolbar answers a toolbarId, which the button, show, hide
// and state members then take together with the same module name.
struct HostApplication : IDispatch {
  // Each OV_HOST_SLOT adds one virtual function, so within a struct the order of declarations
  // alone fixes every index. Adding, dropping or reordering a placeholder moves every member after
  // it, and the layout no longer lines up with the host's. Placeholder names carry their number,
  // so writing the same number twice in one struct fails to compile.
  OV_HOST_SLOT(7)
  STDMETHOD(GetActiveDocument)(IDispatch** document) = 0;  // 8
  OV_HOST_SLOT(9)
  STDMETHOD(OpenDocument)(BSTR fileName, LONG kind, IDispatch** document) = 0;  // 10
  OV_HOST_SLOT(11) OV_HOST_SLOT(12) OV_HOST_SLOT(13) OV_HOST_SLOT(14)
  STDMETHOD(GetFrame)(HostFrame** frame) = 0;  // 15
  OV_HOST_SLOT(16)
  STDMETHOD(CloseDocument)(BSTR fileName) = 0;  // 17
  OV_HOST_SLOT(18)
  STDMETHOD(CreatePartDocument)(HostPartDocument** part) = 0;  // 19
  OV_HOST_SLOT(20)
  STDMETHOD(CreateAssemblyDocument)(HostAssemblyDocument** assembly) = 0;  // 21
  OV_HOST_SLOT(22) OV_HOST_SLOT(23) OV_HOST_SLOT(24) OV_HOST_SLOT(25) OV_HOST_SLOT(26)
  STDMETHOD(AddFileOpenType)(BSTR callback, BSTR description, VARIANT_BOOL* accepted) = 0;  // 27
  OV_HOST_SLOT(28) OV_HOST_SLOT(29) OV_HOST_SLOT(30) OV_HOST_SLOT(31)
  STDMETHOD(DefineAttribute)(BSTR name, HostAttributeDefinition** definition) = 0;  // 32
  OV_HOST_SLOT(33) OV_HOST_SLOT(34) OV_HOST_SLOT(35) OV_HOST_SLOT(36) OV_HOST_SLOT(37) OV_HOST_SLOT(38)
  OV_HOST_SLOT(39) OV_HOST_SLOT(40) OV_HOST_SLOT(41)
  STDMETHOD(GetModeller)(IDispatch** modeller) = 0;  // 42
  STDMETHOD(GetBodyModeller)(HostModeller** modeller) = 0;  // 43
  OV_HOST_SLOT(44) OV_HOST_SLOT(45) OV_HOST_SLOT(46)
  STDMETHOD(CreateDrawingDocument)(LONG templateKind, BSTR templateName, LONG paperSize, double width,
                                   double height, HostDrawingDocument** drawing) = 0;  // 47
  // OV_HOST_SLOTS(5) pastes 5 before each digit and gives Slot50 to Slot59. With Slot48, Slot49
  // and Slot60 to Slot65 around it, slots 48 to 65 are filled and AddMenuItem lands on 66.
  OV_HOST_SLOT(48) OV_HOST_SLOT(49) OV_HOST_SLOTS(5) OV_HOST_SLOT(60) OV_HOST_SLOT(61) OV_HOST_SLOT(62)
  OV_HOST_SLOT(63) OV_HOST_SLOT(64) OV_HOST_SLOT(65)
  STDMETHOD(AddMenuItem)(LONG documentType, BSTR menu, LONG position, BSTR callback, LONG* result) = 0;  // 66
  OV_HOST_SLOT(67) OV_HOST_SLOT(68)
  STDMETHOD(AddToolbar)(BSTR module, BSTR title, LONG smallBitmap, LONG largeBitmap,
                        LONG* toolbarId) = 0;  // 69
  STDMETHOD(AddToolbarButton)(BSTR module, LONG toolbarId, LONG bitmap, BSTR callback,
                              VARIANT_BOOL* accepted) = 0;  // 70
  STDMETHOD(ShowToolbar)(BSTR module, LONG toolbarId, VARIANT_BOOL* accepted) = 0;  // 71
  STDMETHOD(HideToolbar)(BSTR module, LONG toolbarId, VARIANT_BOOL* accepted) = 0;  // 72
  OV_HOST_SLOT(73)
  STDMETHOD(GetToolbarState)(BSTR module, LONG toolbarId, LONG which, LONG* state) = 0;  // 74
  // OV_HOST_SLOTS(8) and (9) fill 80 to 99, so AddMenu sits on 106 after Slot100 to Slot105.
  OV_HOST_SLOT(75) OV_HOST_SLOT(76) OV_HOST_SLOT(77) OV_HOST_SLOT(78) OV_HOST_SLOT(79) OV_HOST_SLOTS(8)
  OV_HOST_SLOTS(9) OV_HOST_SLOT(100) OV_HOST_SLOT(101) OV_HOST_SLOT(102) OV_HOST_SLOT(103) OV_HOST_SLOT(104)
  OV_HOST_SLOT(105)
  STDMETHOD(AddMenu)(LONG documentType, BSTR menu, LONG position, LONG* result) = 0;  // 106
};
// The identifier text is parsed at compile time, so a malformed one stops the build. The macro
// also specializes InterfaceTraits, which makes IidOf<HostApplication>() answer
// IID_HostApplication; every interface here gets its identifier the same way.
OV_DECLARE_IID(HostApplication, "83A33D22-27C5-11CE-BFD4-00400513BB57");

// The document carries the sketch members: CreatePoint, CreateLine, CreateCircle and CreateArc
// each answer a HostSketchItem, while CreateSpline answers a plain IDispatch.
struct HostDocument : IDispatch {
  OV_HOST_SLOT(7)
  STDMETHOD(GetSelectionManager)(HostSelectionManager** manager) = 0;  // 8
  // OV_HOST_SLOTS(1) to (7) fill 10 to 79; with slot 9 before them and 80 and 81 after,
  // EndSketchEntity falls on 82.
  OV_HOST_SLOT(9) OV_HOST_SLOTS(1) OV_HOST_SLOTS(2) OV_HOST_SLOTS(3) OV_HOST_SLOTS(4) OV_HOST_SLOTS(5)
  OV_HOST_SLOTS(6) OV_HOST_SLOTS(7) OV_HOST_SLOT(80) OV_HOST_SLOT(81)
  STDMETHOD(EndSketchEntity)() = 0;  // 82
  // A prefix may be more than one digit: OV_HOST_SLOTS(10) pastes into Slot100 to Slot109. The run
  // (9) to (18) therefore fills 90 to 189, and SelectByName takes 193 after three single
  // placeholders.
  OV_HOST_SLOT(83) OV_HOST_SLOT(84) OV_HOST_SLOT(85) OV_HOST_SLOT(86) OV_HOST_SLOT(87) OV_HOST_SLOT(88)
  OV_HOST_SLOT(89) OV_HOST_SLOTS(9) OV_HOST_SLOTS(10) OV_HOST_SLOTS(11) OV_HOST_SLOTS(12) OV_HOST_SLOTS(13)
  OV_HOST_SLOTS(14) OV_HOST_SLOTS(15) OV_HOST_SLOTS(16) OV_HOST_SLOTS(17) OV_HOST_SLOTS(18) OV_HOST_SLOT(190)
  OV_HOST_SLOT(191) OV_HOST_SLOT(192)
  STDMETHOD(SelectByName)(BSTR name, BSTR type, double x, double y, double z,
                          VARIANT_BOOL* selected) = 0;  // 193
  OV_HOST_SLOT(194) OV_HOST_SLOT(195) OV_HOST_SLOT(196) OV_HOST_SLOT(197) OV_HOST_SLOT(198) OV_HOST_SLOT(199)
  OV_HOST_SLOTS(20) OV_HOST_SLOTS(21) OV_HOST_SLOTS(22) OV_HOST_SLOT(230) OV_HOST_SLOT(231) OV_HOST_SLOT(232)
  OV_HOST_SLOT(233) OV_HOST_SLOT(234)
  STDMETHOD(SetSketchAddMode)(LONG mode) = 0;  // 235
  OV_HOST_SLOT(236)
  STDMETHOD(SetSketchDisplayMode)(LONG mode) = 0;  // 237
  // OV_HOST_SLOTS(24) to (38) fill 240 to 389, which with 390 and 391 puts UpdateSketch on 392.
  OV_HOST_SLOT(238) OV_HOST_SLOT(239) OV_HOST_SLOTS(24) OV_HOST_SLOTS(25) OV_HOST_SLOTS(26) OV_HOST_SLOTS(27)
  OV_HOST_SLOTS(28) OV_HOST_SLOTS(29) OV_HOST_SLOTS(30) OV_HOST_SLOTS(31) OV_HOST_SLOTS(32) OV_HOST_SLOTS(33)
  OV_HOST_SLOTS(34) OV_HOST_SLOTS(35) OV_HOST_SLOTS(36) OV_HOST_SLOTS(37) OV_HOST_SLOTS(38) OV_HOST_SLOT(390)
  OV_HOST_SLOT(391)
  STDMETHOD(UpdateSketch)() = 0;  // 392
  OV_HOST_SLOT(393) OV_HOST_SLOT(394) OV_HOST_SLOT(395) OV_HOST_SLOT(396) OV_HOST_SLOT(397) OV_HOST_SLOT(398)
  OV_HOST_SLOT(399) OV_HOST_SLOT(400) OV_HOST_SLOT(401) OV_HOST_SLOT(402) OV_HOST_SLOT(403) OV_HOST_SLOT(404)
  OV_HOST_SLOT(405)
  STDMETHOD(CreateSpline)(VARIANT header, VARIANT knots, VARIANT points, IDispatch** item) = 0;  // 406
  OV_HOST_SLOT(407) OV_HOST_SLOT(408) OV_HOST_SLOT(409)
  STDMETHOD(ShowNamedView)(LONG view) = 0;  // 410
  OV_HOST_SLOT(411) OV_HOST_SLOT(412) OV_HOST_SLOT(413) OV_HOST_SLOT(414) OV_HOST_SLOT(415) OV_HOST_SLOT(416)
  OV_HOST_SLOT(417) OV_HOST_SLOT(418) OV_HOST_SLOT(419) OV_HOST_SLOTS(42) OV_HOST_SLOTS(43) OV_HOST_SLOTS(44)
  OV_HOST_SLOTS(45) OV_HOST_SLOTS(46) OV_HOST_SLOTS(47) OV_HOST_SLOTS(48) OV_HOST_SLOTS(49) OV_HOST_SLOT(500)
  OV_HOST_SLOT(501) OV_HOST_SLOT(502) OV_HOST_SLOT(503) OV_HOST_SLOT(504) OV_HOST_SLOT(505) OV_HOST_SLOT(506)
  OV_HOST_SLOT(507) OV_HOST_SLOT(508)
  STDMETHOD(SaveDocumentAs)(BSTR fileName, LONG version, LONG options, LONG flags,
                            VARIANT_BOOL* saved) = 0;  // 509
  // OV_HOST_SLOTS(51) to (53) fill 510 to 539, directly after SaveDocumentAs at 509, which puts
  // CreatePoint on 540.
  OV_HOST_SLOTS(51) OV_HOST_SLOTS(52) OV_HOST_SLOTS(53)
  STDMETHOD(CreatePoint)(double x, double y, double z, HostSketchItem** item) = 0;  // 540
  OV_HOST_SLOT(541)
  STDMETHOD(CreateLine)(double x1, double y1, double z1, double x2, double y2, double z2,
                        HostSketchItem** item) = 0;  // 542
  OV_HOST_SLOT(543) OV_HOST_SLOT(544) OV_HOST_SLOT(545) OV_HOST_SLOT(546) OV_HOST_SLOT(547)
  STDMETHOD(CreateCircle)(double cx, double cy, double cz, double px, double py, double pz,
                          HostSketchItem** item) = 0;  // 548
  OV_HOST_SLOT(549) OV_HOST_SLOT(550) OV_HOST_SLOT(551) OV_HOST_SLOT(552)
  STDMETHOD(CreateArc)(double cx, double cy, double cz, double sx, double sy, double sz, double ex, double ey,
                       double ez, SHORT sense, HostSketchItem** item) = 0;  // 553
  OV_HOST_SLOT(554) OV_HOST_SLOT(555) OV_HOST_SLOT(556) OV_HOST_SLOT(557) OV_HOST_SLOT(558) OV_HOST_SLOT(559)
  STDMETHOD(ZoomToFit)() = 0;  // 560
};
OV_DECLARE_IID(HostDocument, "83A33D46-27C5-11CE-BFD4-00400513BB57");

// GetPartBody answers the part's HostBody. CreateFeatureFromBody takes a HostBody and answers a
// HostFeature, whose SetBody accepts a body in turn.
struct HostPartDocument : IDispatch {
  OV_HOST_SLOT(7) OV_HOST_SLOT(8) OV_HOST_SLOT(9) OV_HOST_SLOTS(1) OV_HOST_SLOTS(2) OV_HOST_SLOT(30)
  STDMETHOD(GetPartBody)(HostBody** body) = 0;  // 31
  OV_HOST_SLOT(32) OV_HOST_SLOT(33) OV_HOST_SLOT(34) OV_HOST_SLOT(35) OV_HOST_SLOT(36) OV_HOST_SLOT(37)
  OV_HOST_SLOT(38) OV_HOST_SLOT(39) OV_HOST_SLOTS(4) OV_HOST_SLOTS(5) OV_HOST_SLOTS(6) OV_HOST_SLOTS(7)
  OV_HOST_SLOTS(8) OV_HOST_SLOT(90) OV_HOST_SLOT(91) OV_HOST_SLOT(92) OV_HOST_SLOT(93) OV_HOST_SLOT(94)
  OV_HOST_SLOT(95) OV_HOST_SLOT(96)
  STDMETHOD(CreateFeatureFromBody)(HostBody* body, LONG options, HostFeature** feature) = 0;  // 97
};
OV_DECLARE_IID(HostPartDocument, "83A33D32-27C5-11CE-BFD4-00400513BB57");

// UpdateAssembly and AddComponent are the only served slots. AddComponent answers a HostComponent,
// whose transform can be set through SetComponentTransform.
struct HostAssemblyDocument : IDispatch {
  OV_HOST_SLOT(7) OV_HOST_SLOT(8) OV_HOST_SLOT(9) OV_HOST_SLOTS(1) OV_HOST_SLOTS(2) OV_HOST_SLOTS(3)
  OV_HOST_SLOTS(4)
  STDMETHOD(UpdateAssembly)() = 0;  // 50
  OV_HOST_SLOT(51) OV_HOST_SLOT(52) OV_HOST_SLOT(53) OV_HOST_SLOT(54) OV_HOST_SLOT(55) OV_HOST_SLOT(56)
  OV_HOST_SLOT(57) OV_HOST_SLOT(58)
  STDMETHOD(AddComponent)(BSTR fileName, double x, double y, double z, HostComponent** component) = 0;  // 59
};
OV_DECLARE_IID(HostAssemblyDocument, "83A33D35-27C5-11CE-BFD4-00400513BB57");

struct HostComponent : IDispatch {
  // OV_HOST_SLOTS(1) fills 10 to 19 and the single placeholders 20 to 28, so SetComponentTransform
  // is 29.
  OV_HOST_SLOT(7) OV_HOST_SLOT(8) OV_HOST_SLOT(9) OV_HOST_SLOTS(1) OV_HOST_SLOT(20) OV_HOST_SLOT(21)
  OV_HOST_SLOT(22) OV_HOST_SLOT(23) OV_HOST_SLOT(24) OV_HOST_SLOT(25) OV_HOST_SLOT(26) OV_HOST_SLOT(27)
  OV_HOST_SLOT(28)
  STDMETHOD(SetComponentTransform)(VARIANT transform) = 0;  // 29
};
OV_DECLARE_IID(HostComponent, "83A33D9A-27C5-11CE-BFD4-00400513BB57");

// CreateLayer and SetCurrentLayer both name a layer by its text. Unlike the other answers here,
// SetCurrentLayer reports through a SHORT rather than a VARIANT_BOOL. CreateView hands back a
// BSTR, which by COM rules the caller frees.
struct HostDrawingDocument : IDispatch {
  OV_HOST_SLOT(7) OV_HOST_SLOT(8) OV_HOST_SLOT(9) OV_HOST_SLOTS(1) OV_HOST_SLOTS(2) OV_HOST_SLOT(30)
  OV_HOST_SLOT(31) OV_HOST_SLOT(32) OV_HOST_SLOT(33) OV_HOST_SLOT(34) OV_HOST_SLOT(35) OV_HOST_SLOT(36)
  STDMETHOD(UpdateDrawing)(VARIANT_BOOL* updated) = 0;  // 37
  OV_HOST_SLOT(38) OV_HOST_SLOT(39) OV_HOST_SLOTS(4) OV_HOST_SLOTS(5) OV_HOST_SLOTS(6) OV_HOST_SLOTS(7)
  OV_HOST_SLOTS(8) OV_HOST_SLOTS(9) OV_HOST_SLOT(100) OV_HOST_SLOT(101) OV_HOST_SLOT(102) OV_HOST_SLOT(103)
  OV_HOST_SLOT(104) OV_HOST_SLOT(105)
  STDMETHOD(CreateView)(double x1, double y1, double x2, double y2, LONG options, LONG first, LONG second,
                        BSTR* viewName) = 0;  // 106
  OV_HOST_SLOT(107) OV_HOST_SLOT(108) OV_HOST_SLOT(109) OV_HOST_SLOT(110) OV_HOST_SLOT(111) OV_HOST_SLOT(112)
  OV_HOST_SLOT(113)
  STDMETHOD(SetLineColour)(LONG rgb) = 0;  // 114
  OV_HOST_SLOT(115) OV_HOST_SLOT(116) OV_HOST_SLOT(117) OV_HOST_SLOT(118) OV_HOST_SLOT(119) OV_HOST_SLOTS(12)
  OV_HOST_SLOT(130) OV_HOST_SLOT(131) OV_HOST_SLOT(132)
  STDMETHOD(CreateNote)(BSTR text, double a, double b, double c, double d, BSTR secondText, LONG value,
                        IDispatch** note) = 0;  // 133
  OV_HOST_SLOT(134) OV_HOST_SLOT(135) OV_HOST_SLOT(136) OV_HOST_SLOT(137)
  STDMETHOD(InsertGtol)(VARIANT point1, VARIANT point2, VARIANT direction, VARIANT point3, VARIANT point4,
                        double a1, LONG i1, BSTR text, VARIANT anchor, double angle, double height, BSTR t1,
                        BSTR t2, BSTR t3, BSTR t4, LONG i2, BSTR t5, BSTR t6, LONG i3, double a2, LONG i4,
                        LONG i5, double a3, double a4, LONG i6, LONG i7, IDispatch** annotation) = 0;  // 138
  OV_HOST_SLOT(139) OV_HOST_SLOT(140) OV_HOST_SLOT(141) OV_HOST_SLOT(142) OV_HOST_SLOT(143) OV_HOST_SLOT(144)
  OV_HOST_SLOT(145) OV_HOST_SLOT(146)
  STDMETHOD(CreateLayer)(BSTR name, BSTR description, LONG colour, LONG style, LONG width, LONG visible,
                         VARIANT_BOOL* created) = 0;  // 147
  STDMETHOD(SetCurrentLayer)(BSTR name, SHORT* answer) = 0;  // 148
  STDMETHOD(SetDrawingValues)(double a, double b, VARIANT_BOOL* answer) = 0;  // 149
};
OV_DECLARE_IID(HostDrawingDocument, "83A33D33-27C5-11CE-BFD4-00400513BB57");

// A body creates its own surfaces and lines. HostModeller's members of the same names sit at 22
// and 32, and its CreatePlanarSurface answers a plain IDispatch where this one answers a
// HostSurface.
struct HostBody : IDispatch {
  STDMETHOD(GetFirstFace)(IDispatch** face) = 0;  // 7
  OV_HOST_SLOT(8) OV_HOST_SLOT(9) OV_HOST_SLOT(10) OV_HOST_SLOT(11)
  STDMETHOD(FinishBody)() = 0;  // 12
  OV_HOST_SLOT(13) OV_HOST_SLOT(14) OV_HOST_SLOT(15) OV_HOST_SLOT(16) OV_HOST_SLOT(17) OV_HOST_SLOT(18)
  STDMETHOD(CreateFace)(LONG* status) = 0;  // 19
  // OV_HOST_SLOTS(2) and (3) fill 20 to 39; with 40 to 45 as single placeholders,
  // CreatePlanarSurface lands on 46.
  OV_HOST_SLOTS(2) OV_HOST_SLOTS(3) OV_HOST_SLOT(40) OV_HOST_SLOT(41) OV_HOST_SLOT(42) OV_HOST_SLOT(43)
  OV_HOST_SLOT(44) OV_HOST_SLOT(45)
  STDMETHOD(CreatePlanarSurface)(VARIANT point, VARIANT normal, HostSurface** surface) = 0;  // 46
  STDMETHOD(CreateRevolutionSurface)(IDispatch* profile, VARIANT point, VARIANT axis, VARIANT range,
                                     HostSurface** surface) = 0;  // 47
  STDMETHOD(CreateLine)(VARIANT point, VARIANT direction, IDispatch** line) = 0;  // 48
  OV_HOST_SLOT(49)
  STDMETHOD(CreateBSplineSurface)(VARIANT header, VARIANT uKnots, VARIANT vKnots, VARIANT poles,
                                  HostSurface** surface) = 0;  // 50
  OV_HOST_SLOT(51) OV_HOST_SLOT(52)
  STDMETHOD(CreateUntrimmedFace)(LONG uFlag, LONG vFlag, VARIANT box, VARIANT_BOOL* created) = 0;  // 53
  OV_HOST_SLOT(54) OV_HOST_SLOT(55) OV_HOST_SLOT(56) OV_HOST_SLOT(57) OV_HOST_SLOT(58) OV_HOST_SLOT(59)
  OV_HOST_SLOTS(6) OV_HOST_SLOTS(7) OV_HOST_SLOTS(8)
  STDMETHOD(CreateBody)(HostBody** body) = 0;  // 90
  OV_HOST_SLOT(91) OV_HOST_SLOT(92) OV_HOST_SLOT(93) OV_HOST_SLOT(94) OV_HOST_SLOT(95) OV_HOST_SLOT(96)
  OV_HOST_SLOT(97) OV_HOST_SLOT(98)
  STDMETHOD(ReleaseSurfaces)() = 0;  // 99
};
OV_DECLARE_IID(HostBody, "83A33D3C-27C5-11CE-BFD4-00400513BB57");

// Surfaces made through HostBody come back as this interface. ReverseEvaluate writes its result
// into a VARIANT, and AddTrimmingLoop takes its curve data as eight VARIANT arguments beside
// count.
struct HostSurface : IDispatch {
  OV_HOST_SLOT(7) OV_HOST_SLOT(8) OV_HOST_SLOT(9) OV_HOST_SLOTS(1) OV_HOST_SLOTS(2) OV_HOST_SLOTS(3)
  STDMETHOD(ReverseEvaluate)(double x, double y, double z, VARIANT* uv) = 0;  // 40
  OV_HOST_SLOT(41) OV_HOST_SLOT(42) OV_HOST_SLOT(43) OV_HOST_SLOT(44) OV_HOST_SLOT(45) OV_HOST_SLOT(46)
  STDMETHOD(AddTrimmingLoop)(LONG count, VARIANT orders, VARIANT dimensions, VARIANT periodic,
                             VARIANT knotCounts, VARIANT poleCounts, VARIANT knots, VARIANT poles,
                             VARIANT_BOOL* accepted) = 0;  // 47
};
OV_DECLARE_IID(HostSurface, "83A33D40-27C5-11CE-BFD4-00400513BB57");

// Reached through HostApplication::GetBodyModeller, while GetModeller at slot 42 answers only an
// IDispatch. SetKnitTolerance and GetKnitTolerance sit on the adjacent slots 13 and 14.
struct HostModeller : IDispatch {
  OV_HOST_SLOT(7) OV_HOST_SLOT(8) OV_HOST_SLOT(9) OV_HOST_SLOT(10) OV_HOST_SLOT(11) OV_HOST_SLOT(12)
  STDMETHOD(SetKnitTolerance)(double tolerance) = 0;  // 13
  STDMETHOD(GetKnitTolerance)(double* tolerance) = 0;  // 14
  OV_HOST_SLOT(15) OV_HOST_SLOT(16) OV_HOST_SLOT(17) OV_HOST_SLOT(18) OV_HOST_SLOT(19)
  STDMETHOD(CreateBodyFromTopology)(LONG kind, LONG entityCount, VARIANT types, VARIANT points,
                                    VARIANT surfaces, VARIANT curves, LONG relationCount, VARIANT parents,
                                    VARIANT children, VARIANT senses, IDispatch** body) = 0;  // 20
  OV_HOST_SLOT(21)
  STDMETHOD(CreatePlanarSurface)(VARIANT point, VARIANT normal, IDispatch** surface) = 0;  // 22
  OV_HOST_SLOT(23) OV_HOST_SLOT(24) OV_HOST_SLOT(25) OV_HOST_SLOT(26) OV_HOST_SLOT(27) OV_HOST_SLOT(28)
  OV_HOST_SLOT(29) OV_HOST_SLOT(30) OV_HOST_SLOT(31)
  STDMETHOD(CreateLine)(VARIANT point, VARIANT direction, IDispatch** curve) = 0;  // 32
};
OV_DECLARE_IID(HostModeller, "83A33D73-27C5-11CE-BFD4-00400513BB57");

// Only slot 17 is served here; slots 7 to 16 are placeholders.
struct HostSurfaceSource : IDispatch {
  OV_HOST_SLOT(7) OV_HOST_SLOT(8) OV_HOST_SLOT(9) OV_HOST_SLOT(10) OV_HOST_SLOT(11) OV_HOST_SLOT(12)
  OV_HOST_SLOT(13) OV_HOST_SLOT(14) OV_HOST_SLOT(15) OV_HOST_SLOT(16)
  STDMETHOD(GetNextFace)(IDispatch** face) = 0;  // 17
};
OV_DECLARE_IID(HostSurfaceSource, "83A33D3E-27C5-11CE-BFD4-00400513BB57");

// FindAttribute takes a definition made by HostApplication::DefineAttribute, together with an
// index.
struct HostEntity : IDispatch {
  OV_HOST_SLOT(7) OV_HOST_SLOT(8) OV_HOST_SLOT(9) OV_HOST_SLOT(10) OV_HOST_SLOT(11)
  STDMETHOD(FindAttribute)(HostAttributeDefinition* definition, LONG index,
                           HostAttribute** attribute) = 0;  // 12
};
OV_DECLARE_IID(HostEntity, "83A33D65-27C5-11CE-BFD4-00400513BB57");

// The attribute chain works like this. HostApplication::DefineAttribute answers this definition,
// and CreateInstance attaches a HostAttribute to an entity of a document. GetParameter on that
// attribute answers a HostParameter by name, and HostParameter reads and writes its value as a
// double.
struct HostAttributeDefinition : IDispatch {
  OV_HOST_SLOT(7) OV_HOST_SLOT(8)
  STDMETHOD(AddParameter)(BSTR name, LONG type, double defaultValue, LONG flags,
                          VARIANT_BOOL* accepted) = 0;  // 9
  OV_HOST_SLOT(10) OV_HOST_SLOT(11) OV_HOST_SLOT(12)
  STDMETHOD(Register)(VARIANT_BOOL* registered) = 0;  // 13
  OV_HOST_SLOT(14)
  STDMETHOD(CreateInstance)(IDispatch* document, IDispatch* entity, BSTR name, LONG options,
                            HostAttribute** attribute) = 0;  // 15
};
OV_DECLARE_IID(HostAttributeDefinition, "83A33D67-27C5-11CE-BFD4-00400513BB57");

struct HostAttribute : IDispatch {
  OV_HOST_SLOT(7)
  STDMETHOD(GetParameter)(BSTR name, HostParameter** parameter) = 0;  // 8
};
OV_DECLARE_IID(HostAttribute, "83A33D71-27C5-11CE-BFD4-00400513BB57");

// Both members are pure and there are no placeholders, so GetDoubleValue is slot 7 and
// SetDoubleValue slot 8 by order alone.
struct HostParameter : IDispatch {
  STDMETHOD(GetDoubleValue)(double* value) = 0;  // 7
  STDMETHOD(SetDoubleValue)(double value, VARIANT_BOOL* accepted) = 0;  // 8
};
OV_DECLARE_IID(HostParameter, "83A33D69-27C5-11CE-BFD4-00400513BB57");

// GetSelectedObjectCount answers how many objects are selected. GetSelectedObject and
// GetSelectedObjectType take an index into that selection, at the adjacent slots 19 and 20.
struct HostSelectionManager : IDispatch {
  STDMETHOD(GetSelectedObjectCount)(LONG* count) = 0;  // 7
  OV_HOST_SLOT(8) OV_HOST_SLOT(9) OV_HOST_SLOT(10) OV_HOST_SLOT(11) OV_HOST_SLOT(12) OV_HOST_SLOT(13)
  OV_HOST_SLOT(14) OV_HOST_SLOT(15) OV_HOST_SLOT(16) OV_HOST_SLOT(17) OV_HOST_SLOT(18)
  STDMETHOD(GetSelectedObject)(LONG index, IDispatch** object) = 0;  // 19
  STDMETHOD(GetSelectedObjectType)(LONG index, LONG* type) = 0;  // 20
};
OV_DECLARE_IID(HostSelectionManager, "83A33D59-27C5-11CE-BFD4-00400513BB57");

// Its AddMenuItem at slot 14 is not HostApplication's at 66. Its parameters come in another order,
// with position before menu, and it adds text and flags, so the two cannot be called through each
// other's pointers.
struct HostFrame : IDispatch {
  OV_HOST_SLOT(7) OV_HOST_SLOT(8) OV_HOST_SLOT(9) OV_HOST_SLOT(10) OV_HOST_SLOT(11) OV_HOST_SLOT(12)
  OV_HOST_SLOT(13)
  STDMETHOD(AddMenuItem)(LONG documentType, LONG position, BSTR menu, BSTR callback, BSTR text, LONG flags,
                         LONG* result) = 0;  // 14
};
OV_DECLARE_IID(HostFrame, "83A33D48-27C5-11CE-BFD4-00400513BB57");

// The page travels as LONG_PTR, a pointer-sized integer, and the sheet has one served member, at
// slot 7.
struct HostPropertySheet : IDispatch {
  STDMETHOD(AddPage)(LONG_PTR page, LONG* type, VARIANT_BOOL* added) = 0;  // 7
};
OV_DECLARE_IID(HostPropertySheet, "83A33DA7-27C5-11CE-BFD4-00400513BB57");

struct HostFeature : IDispatch {
  OV_HOST_SLOT(7) OV_HOST_SLOT(8) OV_HOST_SLOT(9) OV_HOST_SLOTS(1) OV_HOST_SLOTS(2) OV_HOST_SLOT(30)
  OV_HOST_SLOT(31) OV_HOST_SLOT(32) OV_HOST_SLOT(33) OV_HOST_SLOT(34) OV_HOST_SLOT(35)
  STDMETHOD(SetBody)(HostBody* body) = 0;  // 36
};
OV_DECLARE_IID(HostFeature, "83A33D38-27C5-11CE-BFD4-00400513BB57");

// Answered by the document's sketch creation members. SetConstruction is slot 20, after
// placeholders for slots 7 to 19.
struct HostSketchItem : IDispatch {
  OV_HOST_SLOT(7) OV_HOST_SLOT(8) OV_HOST_SLOT(9) OV_HOST_SLOTS(1)
  STDMETHOD(SetConstruction)(LONG construction) = 0;  // 20
};
OV_DECLARE_IID(HostSketchItem, "83A33DBF-27C5-11CE-BFD4-00400513BB57");

// The host's application events, advised on the host through its connection
// points. The add-in answers them; the host raises them.
struct ISldWorksEvents : IDispatch {
  // This interface has no placeholders: the host reaches its nine members by order alone,
  // FileOpenNotify at slot 7 through DocumentConversionNotify at 15. Reordering them changes which
  // method each notification reaches.
  STDMETHOD(FileOpenNotify)(BSTR fileName) = 0;
  STDMETHOD(FileNewNotify)(IDispatch* document, LONG documentType) = 0;
  STDMETHOD(DestroyNotify)() = 0;
  STDMETHOD(ActiveDocChangeNotify)() = 0;
  STDMETHOD(ActiveModelDocChangeNotify)() = 0;
  STDMETHOD(PropertySheetCreateNotify)(IDispatch* sheet, LONG sheetType) = 0;
  STDMETHOD(NonNativeFileOpenNotify)(BSTR fileName) = 0;
  STDMETHOD(LightSheetCreateNotify)(IDispatch* sheet, LONG sheetType, LONG reserved) = 0;
  STDMETHOD(DocumentConversionNotify)(BSTR fileName) = 0;
};
// Declared with the same macro as the host interfaces, so IidOf finds the identifier for the event
// type as well.
OV_DECLARE_IID(ISldWorksEvents, "83A33D24-27C5-11CE-BFD4-00400513BB57");

#undef OV_HOST_SLOTS
#undef OV_HOST_SLOT
