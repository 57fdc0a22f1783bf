// The Quillet window with the example bond calculated (Square-M for a
// horizon of three years) and the Details window open beside it, for
// tools/screenshot --details to photograph. Dates are typed in the en_US
// order that the script sets.

#include <QAction>
#include <QTimer>

#include "Unit8.h"
#include "platform/Application.h"
#include "ui/Attach.h"

int main(int argc, char** argv) {
  quillet::platform::TApplication Application(argc, argv);
  TForm8* Form = Application.CreateForm<TForm8>();
  quillet::ui::Attach(*Form);
  QTimer::singleShot(0, Form, [Form] {
    TForm8::TInputChange Bond;
    Bond.Periods = 5;
    const char* const Dates[] = {"3/15/2001", "3/15/2002", "3/15/2003", "3/15/2004", "3/15/2005"};
    for (int Row = 1; Row <= 5; ++Row) {
      Bond.Cells.push_back({1, Row, QString::fromLatin1(Dates[Row - 1])});
      Bond.Cells.push_back({2, Row, Row == 5 ? QStringLiteral("106") : QStringLiteral("6")});
    }
    Bond.StandDate = QDate(2000, 10, 21);
    Bond.HorizonDate = QDate(2003, 10, 21);
    Bond.Price = QStringLiteral("98.37");
    Bond.SquareM = true;
    Form->ApplyUserChange(Bond);
    Form->Button1Click(Form->Button1);
    Form->findChild<QAction*>(QStringLiteral("DetailsAction"))->trigger();
  });
  return Application.Run();
}
