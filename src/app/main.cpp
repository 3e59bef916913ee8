// velquor: the desktop program.
#include "app/windows/Application.h"

int main(int argc, char** argv) { return velquor::RunApplication(argc, argv); }
