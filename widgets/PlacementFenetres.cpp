#include "widgets/PlacementFenetres.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace {

// The property that marks a window already placed.
constexpr const char *ProprietePlacee = "varentoFenetrePlacee";

// A window or a dialog of its own (not a popup, a tooltip or a child).
bool EstFenetrePlacable(const QWidget &w)
{
    if (!w.isWindow())
        return false;
    const Qt::WindowType genre = w.windowType();
    return genre == Qt::Window || genre == Qt::Dialog;
}

class FiltrePlacement : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *objet, QEvent *evenement) override
    {
        // The show event comes before the window is on the display.
        if (evenement->type() == QEvent::Show && objet->isWidgetType()) {
            auto *fenetre = static_cast<QWidget *>(objet);
            if (EstFenetrePlacable(*fenetre) && !fenetre->property(ProprietePlacee).toBool()) {
                fenetre->setProperty(ProprietePlacee, true);
                PlacerFenetre(*fenetre);
            }
        }
        return QObject::eventFilter(objet, evenement);
    }
};

} // namespace

QPoint PositionCentree(const QSize &taille, const QRect &zone)
{
    const int x = zone.left() + std::max(0, (zone.width() - taille.width()) / 2);
    const int y = zone.top() + std::max(0, (zone.height() - taille.height()) / 2);
    return {x, y};
}

void PlacerFenetre(QWidget &fenetre)
{
    const QScreen *ecran = fenetre.screen();
    if (ecran == nullptr)
        ecran = QGuiApplication::primaryScreen();
    if (ecran == nullptr)
        return;
    // A window's position is that of its frame (known once the window was on
    // the display; before, the frame is the window itself).
    fenetre.move(PositionCentree(fenetre.frameGeometry().size(), ecran->availableGeometry()));
}

void InstallerPlacementFenetres()
{
    static QPointer<FiltrePlacement> filtre;
    if (filtre != nullptr || QCoreApplication::instance() == nullptr)
        return;
    filtre = new FiltrePlacement(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(filtre);
}
