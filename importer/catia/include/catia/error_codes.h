#pragma once
// Results of the CATIA reader, in the error arguments of its routines.
namespace ov::catia {

// Scan.
inline constexpr int kScanCannotOpen = -1;
inline constexpr int kScanNoModel = -2;

// Loading and model-level data.
inline constexpr int kDataSectionMissing = 8001;      // also: unit record missing, number not found
inline constexpr int kDirectorySectionMissing = 8002;  // also: section missing
inline constexpr int kRingStartMissing = 8003;         // also: no inline data
inline constexpr int kUnknownFloatFormat = 8004;
inline constexpr int kUnitDenominatorZero = 8005;
inline constexpr int kModelInformationUnreadable = 8008;
inline constexpr int kModelDataTooShort = 8009;
// A ring whose walk does not come back to its start within as many steps as
// the directory has entries (a cycle that skips its start).
inline constexpr int kRingNeverCloses = 8010;
// The file was written, cut or touched between its scan and the end of the
// load (or a stretch of it read again later no longer holds what it held):
// what was read may mix two versions, so nothing of it is converted.
inline constexpr int kFileChanged = 8011;
inline constexpr const char* kFileChangedText = "the CATIA file changed while it was read";
inline constexpr int kNoDetailRing = 5053;

// Lookups.
inline constexpr int kNumberAboveHighest = -1001;
inline constexpr int kNumberNotPresent = -1002;

// The walks over the entity rings: a broken link, and a ring that never comes
// back to where the walk started.
inline constexpr int kWalkBrokenLink = -2001;
inline constexpr int kWalkRingNeverCloses = -2003;

}  // namespace ov::catia
