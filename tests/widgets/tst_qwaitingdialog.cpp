#include "krtestmain.h"
class T : public QObject { Q_OBJECT };
KR_TEST_MAIN(T)
#include "tst_qwaitingdialog.moc"
