// TGraphicPanel: a panel whose drawing is left to its owner.
//
// The panel draws its raised frame and its caption, centred, then fires
// OnPaint with a painter on itself (its canvas). Header only; the wait
// windows (widgets/Patience.h) use it too.
#pragma once

#include <QFrame>
#include <QPainter>
#include <QString>

#include <functional>
#include <string>

class TGraphicPanel : public QFrame {
public:
    explicit TGraphicPanel(QWidget *parent = nullptr) : QFrame(parent)
    {
        setFrameStyle(QFrame::Panel | QFrame::Raised);
        setLineWidth(1);
    }

    // The caption, Latin-1.
    const std::string &Caption() const { return caption_; }
    void DefinirCaption(const std::string &caption)
    {
        caption_ = caption;
        update();
    }

    std::function<void(TGraphicPanel *Sender, QPainter &Canvas)> OnPaint;

protected:
    void paintEvent(QPaintEvent *evenement) override
    {
        QFrame::paintEvent(evenement);
        QPainter canvas(this);
        canvas.setFont(font());
        canvas.drawText(contentsRect(), Qt::AlignCenter,
                        QString::fromLatin1(caption_.data(), static_cast<qsizetype>(caption_.size())));
        if (OnPaint)
            OnPaint(this, canvas);
    }

private:
    std::string caption_;
};
