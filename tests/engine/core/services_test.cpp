// Platform services: web addresses handed on safely, the run report, per-step telemetry.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/core/engine.h"
#include "engine/services/application.h"
#include "engine/services/run_report.h"
#include "engine/services/telemetry.h"
#include "tests/support/harness.h"

using namespace engine;

TEST(Application, OnlyPlainWebAddressesAreOpened) {
  lrtest::Harness h;
  EXPECT_TRUE(Application::OpenURL("https://example.org/privacy"));
  // Starts after the accepted address, so the six lines expected below are one for each refused
  // one.
  LogCapture cap;
  for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "https://a b", "https://x\n; rm -rf /", "",
                          "ftp://example.org"}) {
    EXPECT_FALSE(Application::OpenURL(bad)) << bad;
  }
  EXPECT_EQ(Application::platform().openedUrls, (std::vector<std::string>{"https://example.org/privacy"}));
  EXPECT_EQ(cap.lines().size(), 6u);
  // Quitting only raises a request on the engine, so the test runs on and can read it.
  Application::Quit();
  EXPECT_TRUE(h.engine.quitRequested());
}

TEST(RunReportTest, FiguresTextsAndSections) {
  lrtest::Harness h;
  RunReport::Set("distance", 1.5);
  RunReport::SetText("TotalMoney", "120");
  // A section is a function that returns its JSON, placed in the report under the section's name.
  // Plain figures sit at the top level, texts under "texts".
  RunReport::AddSection("prefs", [] { return nlohmann::json{{"Currency", 1000}}; });
  const auto r = RunReport::Build();
  EXPECT_EQ(r["distance"], 1.5);
  EXPECT_EQ(r["texts"]["TotalMoney"], "120");
  EXPECT_EQ(r["prefs"]["Currency"], 1000);
}

TEST(TelemetryTest, OneRowPerPhysicsStepWithTheSourcesColumns) {
  const std::string path = ::testing::TempDir() + "/telemetry_test.csv";
  {
    lrtest::Harness h(0.01);  // two frames a step
    ASSERT_TRUE(Telemetry::Open(path));
    GameObject* bus = GameObject::Create("Bus");
    double speed = 0;
    Telemetry::SetSource(bus, {"speed", "gear"}, [&](std::vector<double>& v) {
      // The vector comes with a slot for each named column, as it is written by index. Speed goes
      // up by one a call, so the values 1, 2, 3 in the file show one call per step.
      v[0] = speed += 1;
      v[1] = 2;
    });
    h.Frames(6);  // three steps
    Destroy(bus);
    h.Frames(4);  // its source is gone: no more rows
    EXPECT_EQ(Telemetry::rowsWritten(), 3);
    // The file is closed before it is read back and compared whole, header line included.
    Telemetry::Close();
  }
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  EXPECT_EQ(ss.str(), "t,speed,gear\n0.0200,1,2\n0.0400,2,2\n0.0600,3,2\n");
  std::remove(path.c_str());
}
