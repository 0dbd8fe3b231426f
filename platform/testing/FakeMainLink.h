#pragma once
// A main window for a section window under test: it records what the window
// asks of it, one text per call.
//
//   FakeMainLink main;
//   setMainLink(&main);
//   ... open the window ...
//   EXPECT_EQ(main.calls, QStringList({"Comando exportar 1", "ActDesMenu 1 exportar 1"}));
//   setMainLink(nullptr);
#include <QStringList>

#include "platform/forms/MainLink.h"

struct FakeMainLink : MainLink {
    // "ActDesMenu <est> <menu> <0|1>" and "Comando <key> <0|1>", in call order.
    QStringList calls;

    void ActDesMenu(int est, const QString& menu, bool exp) override;
    void SetCommandEnabled(const QString& key, bool enabled) override;
    void SetPanelText(const QString&, const QString&) override {}
    void SetToolbarPressed(const QString&, bool) override {}
    QWidget* MdiHost() override { return nullptr; }
};
