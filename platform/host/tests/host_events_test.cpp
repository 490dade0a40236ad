// The application's events: its default source, advising sinks, and the
// events the host raises to them.
#include "host_test_support.h"
#include "platform/com_object.h"
#include "platform/connection_points.h"
#include "quiet_events.h"

namespace ov::host::test {
namespace {

// A sink that counts what it hears; on a property sheet of type 2 it adds a page.
class Sink : public QuietEvents {
 public:
  // The event interface is also answered as IDispatch, so the sink can be reached both ways;
  // Advise accepts it because of the event interface.
  OV_INTERFACE_TABLE(Sink, OV_INTERFACE(ISldWorksEvents), OV_INTERFACE_AS(IID_IDispatch, ISldWorksEvents))
  Sink() : QuietEvents(0x1234) {}
  HRESULT STDMETHODCALLTYPE FileOpenNotify(BSTR name) override {
    opened.push_back(OleToUtf8(name));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE DestroyNotify() override {
    ++destroys;
    // A throwing sink lets the test check that the host turns the exception into the HRESULT that
    // RaiseDestroyNotify returns.
    if (raiseOnDestroy) throw ComError(E_ACCESSDENIED);
    return S_OK;
  }

  int destroys = 0;
  bool raiseOnDestroy = false;
  std::vector<std::string> opened;
};

struct EventsTest : ::testing::Test {
  // Point looks the connection point up again through the application's IUnknown on every call, so
  // each test also exercises the lookup.
  ComPtr<IConnectionPoint> Point() {
    ComPtr<IConnectionPointContainer> container;
    EXPECT_EQ(host.ApplicationUnknown()->QueryInterface(IID_IConnectionPointContainer, container.PutVoid()), S_OK);
    ComPtr<IConnectionPoint> point;
    EXPECT_EQ(container->FindConnectionPoint(IID_ISldWorksEvents, point.Put()), S_OK);
    return point;
  }
  // The sink is advised by its identity IUnknown, and the cookie is returned so tests can unadvise
  // it later.
  DWORD Advise(ComObject<Sink>* which) {
    DWORD cookie = 0;
    EXPECT_EQ(Point()->Advise(which->Identity(), &cookie), S_OK);
    return cookie;
  }

  CadHost host{{.saveFolder = "", .writeFiles = false}};
  ComPtr<ComObject<Sink>> sink = ComObject<Sink>::Create();
};

// Besides the default source GUID, the container must expose exactly one point. Asking for
// IDispatch fails, and the enumerator gives one point and then S_FALSE.
TEST_F(EventsTest, DefaultSourceIsTheApplicationEvents) {
  ComPtr<IProvideClassInfo2> info;
  ASSERT_EQ(host.ApplicationUnknown()->QueryInterface(IID_IProvideClassInfo2, info.PutVoid()), S_OK);
  GUID source{};
  ASSERT_EQ(info->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &source), S_OK);
  EXPECT_EQ(source, IID_ISldWorksEvents);
  EXPECT_EQ(info->GetGUID(7, &source), E_INVALIDARG);

  ComPtr<IConnectionPointContainer> container;
  host.ApplicationUnknown()->QueryInterface(IID_IConnectionPointContainer, container.PutVoid());
  ComPtr<IConnectionPoint> point;
  EXPECT_EQ(container->FindConnectionPoint(IID_IDispatch, point.Put()), CONNECT_E_NOCONNECTION);
  ComPtr<IEnumConnectionPoints> points;
  ASSERT_EQ(container->EnumConnectionPoints(points.Put()), S_OK);
  ULONG fetched = 0;
  ASSERT_EQ(points->Next(1, point.Put(), &fetched), S_OK);
  IID iid{};
  ASSERT_EQ(point->GetConnectionInterface(&iid), S_OK);
  EXPECT_EQ(iid, IID_ISldWorksEvents);
  EXPECT_EQ(points->Next(1, point.Put(), &fetched), S_FALSE);
}

TEST_F(EventsTest, CookiesAreDistinctAndUnadviseForgetsTheSink) {
  auto second = ComObject<Sink>::Create();
  const DWORD a = Advise(sink.get()), b = Advise(second.get());
  // Cookies are never 0 and differ per sink. Unadvising the same cookie twice fails the second
  // time with CONNECT_E_NOCONNECTION.
  EXPECT_NE(a, 0u);
  EXPECT_NE(a, b);
  EXPECT_EQ(host.SinkCount(), 2u);
  EXPECT_EQ(Point()->Unadvise(a), S_OK);
  EXPECT_EQ(Point()->Unadvise(a), CONNECT_E_NOCONNECTION);
  EXPECT_EQ(host.SinkCount(), 1u);
  ComPtr<IEnumConnections> connections;
  ASSERT_EQ(Point()->EnumConnections(connections.Put()), S_OK);
  CONNECTDATA data{};
  ULONG fetched = 0;
  ASSERT_EQ(connections->Next(1, &data, &fetched), S_OK);
  EXPECT_EQ(data.dwCookie, b);
  // Each CONNECTDATA carries a counted reference, so the caller releases it.
  data.pUnk->Release();
}

TEST_F(EventsTest, ConnectionEnumeratorsWalkASnapshot) {
  auto second = ComObject<Sink>::Create();
  const DWORD a = Advise(sink.get()), b = Advise(second.get());
  ComPtr<IEnumConnections> connections;
  ASSERT_EQ(Point()->EnumConnections(connections.Put()), S_OK);
  // The enumerator was filled before this call, so it still lists cookie a.
  EXPECT_EQ(Point()->Unadvise(a), S_OK);  // the enumerator still lists it
  CONNECTDATA data[3]{};
  ULONG fetched = 9;
  // Passing a null count pointer is refused when more than one item is asked for. A null array and
  // a null clone target are refused too.
  EXPECT_EQ(connections->Next(2, data, nullptr), E_POINTER);
  EXPECT_EQ(connections->Next(1, nullptr, &fetched), E_POINTER);
  EXPECT_EQ(connections->Clone(nullptr), E_POINTER);

  EXPECT_EQ(connections->Skip(1), S_OK);
  ComPtr<IEnumConnections> clone;
  ASSERT_EQ(connections->Clone(clone.Put()), S_OK);  // from where the original stands
  // The clone starts at position 1, so of the three items asked for only b remains. It answers
  // S_FALSE with fetched = 1.
  ASSERT_EQ(clone->Next(3, data, &fetched), S_FALSE);
  ASSERT_EQ(fetched, 1u);
  EXPECT_EQ(data[0].dwCookie, b);
  data[0].pUnk->Release();
  // The original still stands at position 1 with one entry left, so skipping two answers S_FALSE.
  EXPECT_EQ(connections->Skip(2), S_FALSE);

  // Reset goes back to the start of the same snapshot, so a and b come back in the order they were
  // advised.
  EXPECT_EQ(connections->Reset(), S_OK);
  ASSERT_EQ(connections->Next(2, data, &fetched), S_OK);
  ASSERT_EQ(fetched, 2u);
  EXPECT_EQ(data[0].dwCookie, a);
  EXPECT_EQ(data[1].dwCookie, b);
  for (ULONG i = 0; i < fetched; ++i) data[i].pUnk->Release();
}

TEST_F(EventsTest, SinkWithoutTheEventInterfaceCannotConnect) {
  ComPtr<IDispatch> notASink;
  ASSERT_EQ(host.Application()->GetModeller(notASink.Put()), S_OK);
  // The cookie starts at 5 so the test can see the refused Advise zero it.
  DWORD cookie = 5;
  EXPECT_EQ(Point()->Advise(notASink.get(), &cookie), CONNECT_E_CANNOTCONNECT);
  EXPECT_EQ(cookie, 0u);
}

TEST_F(EventsTest, ShutdownRaisesDestroyNotifyOnce) {
  Advise(sink.get());
  host.Shutdown();
  // A second Shutdown raises nothing more; after shutdown the application pointer is null.
  host.Shutdown();
  EXPECT_EQ(sink->destroys, 1);
  EXPECT_TRUE(host.IsShutDown());
  EXPECT_EQ(host.Application(), nullptr);
}

TEST_F(EventsTest, SinkThatRaisesGivesAFailureNotACrash) {
  sink->raiseOnDestroy = true;
  Advise(sink.get());
  EXPECT_EQ(host.RaiseDestroyNotify(), E_ACCESSDENIED);
}

TEST_F(EventsTest, PropertySheetPagesAreKeptWithTheirType) {
  Advise(sink.get());
  // A sheet of type 1 adds no page. Type 2 adds one page holding the sink's 0x1234 and the type.
  ASSERT_EQ(host.RaisePropertySheetCreate(1), S_OK);
  EXPECT_TRUE(host.session().propertyPages.empty()) << "only the options sheet takes the page";
  ASSERT_EQ(host.RaisePropertySheetCreate(2), S_OK);
  ASSERT_EQ(host.session().propertyPages.size(), 1u);
  EXPECT_EQ(host.session().propertyPages[0].page, 0x1234);
  EXPECT_EQ(host.session().propertyPages[0].type, 2);
}

TEST_F(EventsTest, FileOpenNotifyCarriesTheName) {
  Advise(sink.get());
  ASSERT_EQ(host.RaiseFileOpenNotify("C:\\models\\a.model"), S_OK);
  EXPECT_EQ(sink->opened, std::vector<std::string>{"C:\\models\\a.model"});
}

}  // namespace
}  // namespace ov::host::test
