#pragma once
// Symbol visibility. The platform library exports its whole API; servers build
// with hidden symbols and export only their entry points, as a DLL would.
#define OV_EXPORT __attribute__((visibility("default")))
#define OV_PLATFORM_API OV_EXPORT
// Exports of a server module (DllGetClassObject and the rest) have C linkage.
#define OV_SERVER_EXPORT extern "C" OV_EXPORT
