// Random models of known shape (catia_testing/random_models.h) opened in the
// host stand-in through the add-in on its default road. What the host holds
// is read back as a user would find it: each part's trimming loops close in
// the order they were sent, its faces carry their CATIA numbers, its body
// knits closed (a free face open); then every copy the assemblies place
// (their component transforms composed down to a part) is matched with a
// copy the model places: the same faces, each face's boundary where the
// model puts it (which a mirror shows, as faces change places), and each
// face's surface normal pointing out of the material. A face the import
// leaves out (a 2D curve above the kernel's degree) is missing from its part,
// which knits open; the messages name it left out and nothing else, and the
// model's summary says it was converted in part.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>

#include "catia_samples.h"
#include "catia_testing/random_models.h"
#include "host/cad_host.h"
#include "host/trim_geometry.h"
#include "host_checks.h"
#include "host_import_fixture.h"
#include "random_models_left_out.h"
#include "random_models_seeds.h"
#include "testing/ui_script.h"
#include "toolkit/addin_options.h"

namespace ov::addin_test {
namespace {

using catia_testing::KnownPlacement;
using catia_testing::RandomLeaf;
using catia_testing::RandomModel;
using catia_testing::RandomSolid;
using catia_testing::Vec3;
using host::Xyz;

// The model chooser's list, where a file of several models asks which to import.
constexpr int kModelList = 1003;
constexpr int kChunks = 10, kChunkSize = 4;

// Seeds the host road still gets wrong (none now).
const std::vector<KnownOpenSeed> kKnownOpen = {};

// Seeds past the chunks whose models the host road once got wrong, one for
// each cause (the cheap ones under the sanitizers): a disc of a turned part
// whose ray from its rim could not tell the material's side followed the
// side that disagreed with it (58); a thin box whose narrow faces'
// triangles counted as having no plane (478); a pin across which no ray can
// tell two hits apart decided for its discs (999); a 4 km barrel whose
// rim's chords strayed from its curve farther than the middle of each
// chord showed, so the rim seemed to part from its neighbour (753); a
// 0.1 mm part's pin of 20 to 45 nm radius, whose side was meshed as two
// flat triangles along its seam (the iso lines round it shorter than the
// faceter's length floor), so kept the file's inward sense (839, 908); a
// micro pin's disc whose rim spans less than the coordinate tolerance in its
// plane's parameters, every arc of its boundary dropped as of no length and
// the import broken off (6866); a plate 1.05e-4 of its longest side thick
// on a 2 mm part, whose reorientation's rays from its wide faces met the far
// one closer than two hits were told apart, so turned a wide face into the
// material (9061). And two the check itself got wrong: a frustum's rim in
// one curve run at an uneven pace, sampled too sparsely for its face's box
// (4387); a mirrored copy of a barrel in quarters whose boundary's extremes fell
// between the generator's boundary points, so its faces' known boxes came
// short (11740); a plate 0.58 um thick a side face of which is left out, and
// one 1.8 um thick that loses a wide face, each under a knit tolerance of
// 26 and 46 um, whose openings' rims knit to the rims across the plate, so
// the host rightly knits them closed (7594, 9448).
const std::vector<std::uint32_t> kOnceWrong = {58, 478, 753, 839, 908, 999, 4387, 6866, 7594, 9061, 9448, 11740};

// Points a trimming curve is sampled at for its face's box: a whole turn
// run at half the even pace in places still keeps its chords within
// 1 - cos(pi / 128), 3e-4 of the radius, of its circle (64 points left a
// warped rim 5e-3 short of it).
constexpr int kCurveSamples = 256;

// The entities the add-in's summary lines say were left out, all models'.
std::size_t LeftOutSaid(const std::string& said) {
  std::size_t total = 0;
  const std::string mark = " left out (could not be converted)";
  for (std::size_t at = said.find(mark); at != std::string::npos; at = said.find(mark, at + 1)) {
    std::size_t from = at;
    while (from > 0 && std::isdigit(static_cast<unsigned char>(said[from - 1]))) --from;
    if (from < at) total += std::stoul(said.substr(from, at - from));
  }
  return total;
}

// A component's placement: the images of x, y and z, then the origin.
using Transform = std::array<double, 12>;
constexpr Transform kIdentity{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};

Xyz Apply(const Transform& t, const Xyz& p, bool point = true) {
  Xyz r{};
  for (std::size_t k = 0; k < 3; ++k)
    r[k] = (point ? t[9 + k] : 0.0) + p[0] * t[k] + p[1] * t[3 + k] + p[2] * t[6 + k];
  return r;
}

Transform Then(const Transform& outer, const Transform& inner) {
  Transform r{};
  for (std::size_t c = 0; c < 3; ++c) {
    const Xyz v = Apply(outer, {inner[3 * c], inner[3 * c + 1], inner[3 * c + 2]}, false);
    for (std::size_t k = 0; k < 3; ++k) r[3 * c + k] = v[k];
  }
  const Xyz o = Apply(outer, {inner[9], inner[10], inner[11]});
  for (std::size_t k = 0; k < 3; ++k) r[9 + k] = o[k];
  return r;
}

struct Box {
  Xyz low{HUGE_VAL, HUGE_VAL, HUGE_VAL}, high{-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
  void Take(const Xyz& p) {
    for (std::size_t k = 0; k < 3; ++k) {
      low[k] = std::min(low[k], p[k]);
      high[k] = std::max(high[k], p[k]);
    }
  }
  bool empty() const { return low[0] > high[0]; }
  double Distance(const Box& o) const {
    double d = 0.0;
    for (std::size_t k = 0; k < 3; ++k) d = std::max({d, std::abs(low[k] - o.low[k]), std::abs(high[k] - o.high[k])});
    return d;
  }
};

std::string Text(const Box& b) {
  std::ostringstream out;
  out << "[" << b.low[0] << " " << b.low[1] << " " << b.low[2] << " .. " << b.high[0] << " " << b.high[1] << " "
      << b.high[2] << "]";
  return out.str();
}

int CatiaId(const host::Face& face) {
  for (const auto& attribute : face.attributes) {
    const auto& parameters = attribute->definition->parameters;
    for (std::size_t k = 0; k < parameters.size() && k < attribute->values.size(); ++k)
      if (parameters[k].name == "CatiaID") return static_cast<int>(attribute->values[k]);
  }
  return -2;
}

// A point of the face's surface and the surface's normal there (U x V), in
// the part: a plane's own, else the middle of the parameter range.
bool SurfaceSample(const host::Surface& s, Xyz& point, Xyz& normal) {
  if (s.kind == host::SurfaceKind::Plane) {
    point = s.point;
    normal = s.normal;
    return true;
  }
  double u0 = 0, u1 = 1, v0 = 0, v1 = 1;
  if (s.kind == host::SurfaceKind::BSpline) {
    if (s.uKnots.empty() || s.vKnots.empty()) return false;
    u0 = s.uKnots.front(), u1 = s.uKnots.back(), v0 = s.vKnots.front(), v1 = s.vKnots.back();
  } else {
    if (s.range.size() < 4) return false;
    u0 = s.range[0], u1 = s.range[1], v0 = s.range[2], v1 = s.range[3];
  }
  const double u = (u0 + u1) / 2, v = (v0 + v1) / 2, du = 1e-5 * (u1 - u0), dv = 1e-5 * (v1 - v0);
  point = host::SurfacePoint(s, u, v);
  const Xyz a = host::SurfacePoint(s, u + du, v), b = host::SurfacePoint(s, u - du, v);
  const Xyz c = host::SurfacePoint(s, u, v + dv), d = host::SurfacePoint(s, u, v - dv);
  const Xyz su{a[0] - b[0], a[1] - b[1], a[2] - b[2]}, sv{c[0] - d[0], c[1] - d[1], c[2] - d[2]};
  normal = {su[1] * sv[2] - su[2] * sv[1], su[2] * sv[0] - su[0] * sv[2], su[0] * sv[1] - su[1] * sv[0]};
  return true;
}

// A part as some assembly places it in the model's space.
struct HostLeaf {
  std::shared_ptr<host::Document> part;
  Transform placement = kIdentity;
  std::string path;
};

class RandomModelsHost : public HostImportTest {
 protected:
  void SetUp() override { StartHost(true, false); }

  void Import(const RandomModel& random, const std::string& name) {
    host_->session().saved.clear();
    const std::string file = WriteBytes((dir_ / (name + ".model")).string(), random.file);
    write_option(kScaleFactor, random.scaleFactor);
    ov::testing::UiScript ui;
    if (random.models > 1) {
      std::vector<int> all;
      for (int k = 0; k < random.models; ++k) all.push_back(k);
      ui.Answer(ov::DialogAnswer("Catia to SOLIDWORKS").Select(kModelList, all).Press(IDOK));
    }
    // The add-in says what each model came to on standard output.
    ::testing::internal::CaptureStdout();
    const host::RunResult opened = host_->OpenFile(file);
    const std::string said = ::testing::internal::GetCapturedStdout();
    std::fputs(said.c_str(), stdout);
    ASSERT_TRUE(opened.ok) << opened.message;
    ASSERT_EQ(opened.value, 1) << ui.TranscriptText();
    const std::size_t lines = ExpectLeftOutAsKnown(KeptMessages(file), random);
    if (!random.leftOut.empty()) {
      EXPECT_NE(said.find("converted in part"), std::string::npos) << said;
      EXPECT_EQ(LeftOutSaid(said), lines) << said;
    }
  }

  // The documents by the name they were last saved under; the placed parts
  // reached from every document no component names.
  std::vector<HostLeaf> Leaves() {
    std::map<std::string, std::shared_ptr<host::Document>> by_name;
    for (const auto& document : host_->session().saved) by_name[document->fileName] = document;
    std::map<std::string, int> named;
    for (const auto& [name, document] : by_name)
      for (const auto& component : document->components) ++named[component->fileName];
    std::vector<HostLeaf> leaves;
    for (const auto& [name, document] : by_name)
      if (!named.count(name)) Walk(by_name, document, kIdentity, name, 0, leaves);
    return leaves;
  }

  void Walk(const std::map<std::string, std::shared_ptr<host::Document>>& by_name,
            const std::shared_ptr<host::Document>& document, const Transform& placement, const std::string& path,
            int depth, std::vector<HostLeaf>& leaves) {
    ASSERT_LT(depth, 8) << "assemblies nest without end at " << path;
    if (document->kind == host::DocumentKind::Part) {
      leaves.push_back({document, placement, path});
      return;
    }
    for (const auto& component : document->components) {
      const auto found = by_name.find(component->fileName);
      ASSERT_NE(found, by_name.end()) << path << " places " << component->fileName << ", never saved";
      Transform t{};
      std::copy(component->transform.begin(), component->transform.begin() + 12, t.begin());
      Walk(by_name, found->second, Then(placement, t), path + " / " + component->fileName, depth + 1, leaves);
    }
  }

  // What one host part holds for itself, in its own space.
  void ExpectPartHolds(const host::Document& part, const RandomModel& random) {
    ASSERT_TRUE(part.body) << part.fileName;
    const host::Body& body = *part.body;
    std::vector<int> ids;
    for (const auto& face : body.faces) ids.push_back(CatiaId(*face));
    const RandomSolid* solid = nullptr;
    for (const RandomSolid& s : random.solids)
      if (s.known.faceNumbers == ids) solid = &s;
    ASSERT_NE(solid, nullptr) << part.fileName << ": no solid of the model has faces " << ::testing::PrintToString(ids);
    const auto& b = solid->known.box;
    const double size = std::max({b.max.x - b.min.x, b.max.y - b.min.y, b.max.z - b.min.z});
    ExpectLoopsClose(body, size);
    const host::BodyShape shape = host::KnitBody(body, body.finishTolerance);
    // A sheet within a few knit gaps of a point knits onto itself: the
    // host cannot tell it from a closed one.
    if (!solid->known.closed && size < 4 * body.finishTolerance) return;
    // So does a box a face is left out of (a 2D curve the kernel cannot
    // take) when it is thinner than a couple of knit gaps: the opening's rim
    // lies within a knit gap of the rims across the plate, however wide it is.
    const double thinnest = std::min({b.max.x - b.min.x, b.max.y - b.min.y, b.max.z - b.min.z});
    if (!solid->leftOut.empty() && thinnest < 2 * body.finishTolerance) return;
    EXPECT_EQ(shape.closed, solid->known.closed) << part.fileName << " (" << solid->label << ") knits "
                                                 << (shape.closed ? "closed" : "open") << " (" << shape.faces << " faces, " << shape.loops
                                                 << " loops, knit tolerance " << body.finishTolerance << ")";
  }

  // The faces of a placed part in the model's space: boundary box, and the
  // outward test at a surface point.
  struct PlacedFace {
    int id = -2;
    Box box;
    Xyz point{}, normal{};
    bool sampled = false;
  };
  std::vector<PlacedFace> Place(const HostLeaf& leaf) {
    std::vector<PlacedFace> faces;
    const host::Body& body = *leaf.part->body;
    for (const auto& face : body.faces) {
      PlacedFace placed;
      placed.id = CatiaId(*face);
      if (face->surface) {
        for (const host::TrimLoop& loop : face->surface->loops) {
          if (host::LoopFault(*face->surface, loop, body.finishTolerance)) continue;
          // Dense enough that a whole rim in one curve, run at an uneven
          // pace, strays from its circle by well under the box tolerance.
          for (const auto& curve : host::LoopCurvePoints(*face->surface, loop, kCurveSamples))
            for (const Xyz& p : curve) placed.box.Take(Apply(leaf.placement, p));
        }
        Xyz p{}, n{};
        if (SurfaceSample(*face->surface, p, n)) {
          placed.point = Apply(leaf.placement, p);
          placed.normal = Apply(leaf.placement, n, false);
          placed.sampled = true;
        }
      }
      faces.push_back(placed);
    }
    return faces;
  }

  // Why the placed part is not this copy of the model's (empty when it is).
  std::string Mismatch(const std::vector<PlacedFace>& faces, const RandomModel& random, const RandomLeaf& leaf) {
    const RandomSolid& solid = random.solids[leaf.solid];
    if (faces.size() != solid.faces.size()) return "face count";
    const auto placed = random.Placed(leaf);
    const double size = std::max({placed.box.max.x - placed.box.min.x, placed.box.max.y - placed.box.min.y,
                                  placed.box.max.z - placed.box.min.z});
    std::ostringstream why;
    for (std::size_t f = 0; f < faces.size(); ++f) {
      const auto& known = solid.faces[f];
      if (faces[f].id != known.number) return "face numbers";
      Box want;
      for (const Vec3& p : known.boundary) {
        const Vec3 q = catia_testing::PlacedPoint(leaf.placement, p);
        want.Take({q.x, q.y, q.z});
      }
      const double tolerance = (known.curved ? 2e-3 : 1e-7) * size;
      if (faces[f].box.empty() || faces[f].box.Distance(want) > tolerance) {
        why << "face " << known.number << "'s boundary spans " << Text(faces[f].box) << " for " << Text(want) << "; ";
        continue;
      }
      // A sheet has no outside; nor can the kernel tell one for a solid a
      // face is left out of: its reorientation decides by a ray's parity
      // through the shell, which an open shell does not bound.
      if (known.sign == 0 || !solid.leftOut.empty()) continue;
      if (!faces[f].sampled) {
        why << "face " << known.number << " has no surface point; ";
        continue;
      }
      const Vec3 r = catia_testing::PlacedPoint(leaf.placement, known.reference);
      const Xyz& q = faces[f].point;
      const Xyz& n = faces[f].normal;
      const double out = n[0] * (q[0] - r.x) + n[1] * (q[1] - r.y) + n[2] * (q[2] - r.z);
      if (out * known.sign <= 0) why << "face " << known.number << " faces into the material; ";
    }
    return why.str();
  }

  void ExpectHostHolds(const RandomModel& random) {
    const auto leaves = Leaves();
    if (HasFatalFailure()) return;
    std::set<const host::Document*> parts;
    for (const HostLeaf& leaf : leaves) parts.insert(leaf.part.get());
    for (const host::Document* part : parts) {
      SCOPED_TRACE(part->fileName);
      ExpectPartHolds(*part, random);
    }
    // Every copy the model places is one the host places, one to one.
    ASSERT_FALSE(random.leaves.empty()) << "a model of nothing";
    std::vector<bool> used(leaves.size(), false);
    std::vector<std::vector<PlacedFace>> placed;
    for (const HostLeaf& leaf : leaves) placed.push_back(leaf.part->body ? Place(leaf) : std::vector<PlacedFace>{});
    for (std::size_t k = 0; k < random.leaves.size(); ++k) {
      const RandomLeaf& leaf = random.leaves[k];
      // Else the copy of its faces that differs in fewest of them.
      std::string closest = "no part with its faces";
      std::size_t fewest = SIZE_MAX;
      bool found = false;
      for (std::size_t h = 0; h < leaves.size() && !found; ++h) {
        if (used[h] || !leaves[h].part->body) continue;
        const std::string why = Mismatch(placed[h], random, leaf);
        // A face out of place counts for more than one facing in.
        std::size_t differences = 0;
        for (std::size_t at = why.find("spans"); at != std::string::npos; at = why.find("spans", at + 1)) differences += 10;
        for (std::size_t at = why.find("faces into"); at != std::string::npos; at = why.find("faces into", at + 1))
          ++differences;
        if (why.empty()) {
          used[h] = found = true;
        } else if (why != "face count" && why != "face numbers" && differences < fewest) {
          fewest = differences;
          closest = leaves[h].path + ": " + why;
        }
      }
      EXPECT_TRUE(found) << "copy " << k << " of " << random.solids[leaf.solid].label
                         << (leaf.mirrored ? ", mirrored" : "") << " at depth " << leaf.depth
                         << " is not placed by the host; closest: " << closest;
    }
    for (std::size_t h = 0; h < leaves.size(); ++h)
      EXPECT_TRUE(used[h]) << leaves[h].path << " places a part the model does not place there";
  }

  // Imports the seed and checks it; answers whether it went through clean.
  bool Check(std::uint32_t seed) {
    const auto* result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
    const int before = result->total_part_count();
    const RandomModel random = catia_testing::MakeRandomModel(seed);
    {
      SCOPED_TRACE(random.description);
      [&] {
        ASSERT_NO_FATAL_FAILURE(Import(random, "random_" + std::to_string(seed)));
        ExpectHostHolds(random);
      }();
    }
    for (int k = before; k < result->total_part_count(); ++k)
      if (result->GetTestPartResult(k).failed()) {
        std::string axes;
        for (const auto& axis : random.axes) axes += " " + axis;
        std::printf("random model %u failed:%s\n", seed, axes.c_str());
        return false;
      }
    return true;
  }
};

class RandomModelsHostTest : public RandomModelsHost, public ::testing::WithParamInterface<int> {};

TEST_P(RandomModelsHostTest, HostHoldsEachModel) {
  const auto seeds = RandomModelSeeds(GetParam(), kChunkSize);
  if (seeds.empty()) GTEST_SKIP() << "OV_RANDOM_MODELS runs every seed in the first chunk";
  ASSERT_TRUE(host_->LoadAddIn("Brenvik").ok);
  const auto checked = SeedsToCheck(seeds, kKnownOpen);
  EXPECT_FALSE(checked.empty()) << "every seed of the chunk is left out";
  for (const std::uint32_t seed : checked) Check(seed);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomModelsHostTest, ::testing::Range(0, kChunks));

// The seeds pinned for the axes the generator spans: each still draws the
// axes pinned to it, and the host holds its model.
class RandomModelsHostAxes : public RandomModelsHost, public ::testing::WithParamInterface<std::uint32_t> {};

TEST_P(RandomModelsHostAxes, HostHoldsThePinnedModel) {
  const std::uint32_t seed = GetParam();
  const auto drawn = catia_testing::MakeRandomModel(seed).axes;
  for (const auto& [axis, pinned] : catia_testing::RandomAxisSeeds())
    if (pinned == seed) {
      EXPECT_TRUE(drawn.count(axis)) << "seed " << seed << " no longer draws " << axis;
    }
  ASSERT_TRUE(host_->LoadAddIn("Brenvik").ok);
  if (const char* fault = KnownOpenFault(kKnownOpen, seed)) GTEST_SKIP() << "seed " << seed << ": " << fault;
  Check(seed);
}

INSTANTIATE_TEST_SUITE_P(Axes, RandomModelsHostAxes, ::testing::ValuesIn(catia_testing::RandomPinnedSeeds()),
                         [](const ::testing::TestParamInfo<std::uint32_t>& seed) {
                           return "seed_" + std::to_string(seed.param);
                         });

class RandomModelsHostOnceWrong : public RandomModelsHost, public ::testing::WithParamInterface<std::uint32_t> {};

TEST_P(RandomModelsHostOnceWrong, HostHoldsTheModel) {
  ASSERT_TRUE(host_->LoadAddIn("Brenvik").ok);
  Check(GetParam());
}

INSTANTIATE_TEST_SUITE_P(OnceWrong, RandomModelsHostOnceWrong, ::testing::ValuesIn(kOnceWrong),
                         [](const ::testing::TestParamInfo<std::uint32_t>& seed) {
                           return "seed_" + std::to_string(seed.param);
                         });

}  // namespace
}  // namespace ov::addin_test
