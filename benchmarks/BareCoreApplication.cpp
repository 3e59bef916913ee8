// The floor of a command-line start: a process that creates the application
// object every Qt tool needs and exits.
#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return 0;
}
