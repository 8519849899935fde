// The floor of the outside benchmark: what the platform itself costs, a Qt Quick window of the
// program's size holding one rectangle, through the same application and engine classes.
#include <QGuiApplication>
#include <QQmlApplicationEngine>

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  QQmlApplicationEngine engine;
  engine.loadData(R"(
import QtQuick
Window {
    width: 1280
    height: 860
    visible: true
    title: "Floor"
    Rectangle { anchors.fill: parent; color: "#f4f4f5" }
}
)");
  if (engine.rootObjects().isEmpty()) return 1;
  return app.exec();
}
