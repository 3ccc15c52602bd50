#pragma once
// A browser page for window tests: it loads nothing and records every
// address the browser window sends it to. Install it with
// SetBrowserViewFactory([](QWidget* p) { return new pvtest::RecordingBrowserView(p); }).
#include <QStringList>
#include <QWidget>

#include "webtools/ui/frmBrowser.h"

namespace pvtest {

class RecordingBrowserView : public BrowserView {
 public:
  explicit RecordingBrowserView(QWidget* parent) : BrowserView(parent), w_(new QWidget(parent)) {}
  QWidget* widget() override { return w_; }
  void Navigate(const QString& a) override { navigated << a; }
  void GoBack() override {}
  void GoForward() override {}
  void Refresh() override {}
  void Stop() override {}
  bool Busy() const override { return false; }
  QString LocationName() const override { return "Page"; }
  QString LocationURL() const override { return navigated.isEmpty() ? QString() : navigated.last(); }
  QStringList navigated;

 private:
  QWidget* w_;
};

}  // namespace pvtest
