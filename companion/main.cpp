// quorhub: the companion of Quor Vant. Its main window is the launcher.
#include <QApplication>

#include "companion/launcher_form.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("quorhub");
    quorhub::TForm1 launcher;
    launcher.Show();
    return app.exec();
}
