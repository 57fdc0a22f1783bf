#include "Unit8.h"

TForm8::TForm8(QWidget* Parent) : QWidget(Parent) {}
