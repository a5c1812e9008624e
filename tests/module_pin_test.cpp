// A host that frees the plug-in and loads it again finds it still mapped, with its process-wide
// state intact: the static initialisers ran once.
#include "LibraryMapping.h"
#include "LogRecorder.h"
#include "PluginFixture.h"

using namespace lumivale;
using namespace lumivale::host;

using ModulePin = test::PluginFixture;

TEST_F(ModulePin, FreedLibraryStaysMappedAndKeepsItsState)
{
    host->Library().SetLogCallback(LogRecorder::Callback());
    host->Deinitialise();
    const void* info = host->GetInfo().Pointer();
    host->Library().Unload();

    ASSERT_TRUE(test::IsLibraryMapped(test::PluginPath()))
        << "the library was unmapped when the host freed it";

    std::string error;
    auto again = PluginHost::Load(test::PluginPath(), &error);
    ASSERT_NE(again, nullptr) << error;
    EXPECT_EQ(again->GetInfo().Pointer(), info) << "the information record was built a second time";
    // The log callback installed before the unload is still in place: nothing was re-initialised.
    LogRecorder::Clear();
    ASSERT_TRUE(again->Initialise().Succeeded());
    EXPECT_EQ(LogRecorder::Messages(), std::vector<std::string>{"Created Tarvolk Lumivale effect"});
    again->Deinitialise();
    again->Library().SetLogCallback(nullptr);
}
