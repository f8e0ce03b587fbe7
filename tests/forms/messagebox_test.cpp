/*
 * Shows message boxes through the overlay and answers them with keys, checking the result each
 * path closes the box with, and that the buttons can be limited to OK alone.
 */
#include "forms/messagebox.h"

#include "app/overlay.h"
#include "support/sandbox.h"
#include "widgets/lpushbutton.h"

#include <QSignalSpy>
#include <QTest>

namespace {
class MessageBoxTest : public SandboxTest
{
protected:
    // Closes the boxes answer() handed to the overlay.
    ~MessageBoxTest() override { _Overlay()->hideAllDialogs(); }

    // Shows a fresh box and answers it; the result it closed with, or -1.
    static int answer(const std::function<void(MessageBox *)> &act)
    {
        // The overlay takes the box; the spy reads the second argument of the first close signal
        // as the result, and -1 means the box never closed.
        auto *box = new MessageBox(QStringLiteral("Delete"), QStringLiteral("Delete it?"));
        _Overlay()->showDialog(box, QPoint(200, 150), nullptr);
        QSignalSpy closed(box, &LDialog::signalDialogClosed);
        act(box);
        return closed.isEmpty() ? -1 : closed.at(0).at(1).value<DialogResult>();
    }
};
} // namespace

TEST_F(MessageBoxTest, OkAcceptsCancelAndBackRefuse)
{
    EXPECT_EQ(answer([](MessageBox *b) { QTest::keyClick(b->okButton(), Qt::Key_F12); }), Accepted);
    EXPECT_EQ(answer([](MessageBox *b) { QTest::keyClick(b->cancelButton(), Qt::Key_F12); }),
              Cancelled);
    // F10 on OK is a refusal, not a press of OK.
    EXPECT_EQ(answer([](MessageBox *b) { QTest::keyClick(b->okButton(), Qt::Key_F10); }),
              Cancelled);
    // F4 from OK reaches Cancel.
    EXPECT_EQ(answer([](MessageBox *b) {
                  b->setCurrentWidget(b->okButton());
                  QTest::keyClick(b->okButton(), Qt::Key_F4);
                  QTest::keyClick(b->cancelButton(), Qt::Key_F12);
              }),
              Cancelled);
}

TEST_F(MessageBoxTest, ButtonsCanBeLimitedToOk)
{
    MessageBox box(QStringLiteral("Note"), QStringLiteral("Card removed"));
    // Limiting to OK hides Cancel; visibility only means something once the box is shown.
    box.setMessageBoxButtons(MessageBox::Ok);
    box.show();
    EXPECT_TRUE(box.okButton()->isVisible());
    EXPECT_FALSE(box.cancelButton()->isVisible());
    EXPECT_EQ(box.title(), QStringLiteral("Note"));
    EXPECT_EQ(box.message(), QStringLiteral("Card removed"));
}
