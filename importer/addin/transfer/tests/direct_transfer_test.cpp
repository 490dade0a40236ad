// The solid's topology as one table for the host modeller: entity types in
// the order met, shared edges and vertices listed once, relations and senses,
// planes and lines as the only host geometry.
#include <cstdio>
#include <numbers>

#include "toolkit/report_files.h"

#include "transfer_fixture.h"

namespace ov::transfer_test {
namespace {

using DirectTransferTest = TransferTest;

constexpr GeoVector3 kOrigin{0, 0, 0}, kX{1, 0, 0}, kZ{0, 0, 1};

TEST_F(DirectTransferTest, HalfDiscBecomesOneTable) {
  TestCoedge arc;
  arc.curve3 = Circle3(kOrigin, kZ, kX, 1.0);
  arc.t1 = std::numbers::pi;
  arc.start = {1, 0, 0};
  arc.end = {-1, 0, 0};
  TestCoedge line = Segment({-1, 0, 0}, {1, 0, 0}, {-1, 0}, {1, 0});
  TransferBodyDirect(host_->Application(), part_.get(),
                     BuildSolid({TestFace{Plane(kOrigin, kZ, kX), {{line, arc}}, std::nullopt}}).get());

  ASSERT_EQ(Part().topologyBodies.size(), 1u);
  const host::TopologyBody& table = Part().topologyBodies[0];
  EXPECT_EQ(table.kind, 1);
  EXPECT_EQ(table.entityCount, 7);
  // Body, face, loop, the segment and its two vertices (end first), the arc.
  EXPECT_EQ(table.types, "[5,4,3,2,1,1,2]");
  EXPECT_EQ(table.points, "[0,0,0,0,0,0,0,0,0,0,0,0,1,0,0,-1,0,0,0,0,0]");
  EXPECT_EQ(table.relationCount, 7);
  EXPECT_EQ(table.parents, "[1,3,3,2,6,6,2]");
  EXPECT_EQ(table.children, "[2,4,5,3,5,4,6]");
  EXPECT_EQ(table.senses, "[0,0,0,1,0,0,1]");
  // The plane's normal turned for a face that is not reversed; the segment's own direction.
  const auto planes = host_->journal().LinesOf("HostModeller.CreatePlanarSurface");
  ASSERT_EQ(planes.size(), 1u);
  EXPECT_NE(planes[0].find("normal=[0,0,-1]"), std::string::npos) << planes[0];
  const auto lines = host_->journal().LinesOf("HostModeller.CreateLine");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("direction=[1,0,0]"), std::string::npos) << lines[0];
  EXPECT_NE(table.surfaces.find("none,none]"), std::string::npos) << table.surfaces;
}

TEST_F(DirectTransferTest, SharedEdgeIsListedOnceWithBothLoopSenses) {
  // Two triangles on one plane sharing the diagonal, its second coedge reversed.
  TestCoedge diagonal = Segment({1, 0, 0}, {0, 1, 0}, {1, 0}, {0, 1});
  std::vector<TestCoedge> loop = {Segment({0, 0, 0}, {1, 0, 0}, {0, 0}, {1, 0}), diagonal,
                                  Segment({0, 1, 0}, {0, 0, 0}, {0, 1}, {0, 0})};
  TestCoedge back = diagonal;
  back.reversed = true;
  back.shared_edge = 1;
  loop.push_back(back);
  TransferBodyDirect(host_->Application(), part_.get(),
                     BuildSolid({TestFace{Plane(kOrigin, kZ, kX), {loop}, std::nullopt}}).get());
  const host::TopologyBody& table = Part().topologyBodies.at(0);
  // Body, face, loop, three edges and three vertices: the diagonal once.
  EXPECT_EQ(table.types, "[5,4,3,2,1,1,2,1,2]");
  EXPECT_EQ(table.senses, "[0,0,0,1,0,0,1,0,0,1,-1]");
  EXPECT_EQ(table.children, "[2,4,5,3,7,4,6,5,7,8,6]");
}

// The sides of a free surface have no 3D curve: the body goes over all the
// same, those edges without a curve, and the model's log says so.
TEST_F(DirectTransferTest, EdgesWithoutACurveGoOverWithoutOneAndAreLogged) {
  std::FILE* log = std::tmpfile();
  ASSERT_TRUE(log);
  set_writer_report(log);
  std::vector<TestCoedge> loop = {Segment({0, 0, 0}, {1, 0, 0}, {0, 0}, {1, 0}),
                                  Segment({1, 0, 0}, {0, 1, 0}, {1, 0}, {0, 1}),
                                  Segment({0, 1, 0}, {0, 0, 0}, {0, 1}, {0, 0})};
  loop[1].curve3.Reset();
  loop[2].curve3.Reset();
  TransferBodyDirect(host_->Application(), part_.get(),
                     BuildSolid({TestFace{Plane(kOrigin, kZ, kX), {loop}, std::nullopt}}).get());
  set_writer_report(nullptr);

  const host::TopologyBody& table = Part().topologyBodies.at(0);
  EXPECT_EQ(table.types, "[5,4,3,2,1,1,2,1,2]");
  EXPECT_EQ(host_->journal().LinesOf("HostModeller.CreateLine").size(), 1u);
  std::rewind(log);
  char line[200] = {};
  ASSERT_TRUE(std::fgets(line, sizeof line, log));
  EXPECT_STREQ(line, "Warning : direct body: 2 edge(s) without a curve it can carry, sent without one\n");
  std::fclose(log);
}

TEST_F(DirectTransferTest, ContainerWithoutSolidSendsNothing) {
  TransferBodyDirect(host_->Application(), part_.get(), NoSolid().get());
  EXPECT_TRUE(Part().topologyBodies.empty());
  EXPECT_EQ(Raised([&] { TransferBodyDirect(host_->Application(), part_.get(), nullptr); }), E_POINTER);
  EXPECT_EQ(Raised([&] { TransferBodyDirect(nullptr, part_.get(), NoSolid().get()); }), E_POINTER);
}

}  // namespace
}  // namespace ov::transfer_test
