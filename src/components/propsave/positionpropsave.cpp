#include "components/propsave/positionpropsave.h"

#include "components/propsave/propsavefile.h"

#include <QWidget>

TPositionPropSave::TPositionPropSave(QObject* owner) : TCustomPropSave(owner) {}

bool TPositionPropSave::CanSave(QObject* component) const {
    return component && component->isWidgetType();
}

void TPositionPropSave::FitToLimitRect(int& left, int& top, int& right, int& bottom, const TLimitRect& l) {
    auto fit = [](int& a, int& b, int lo, int hi, int minimum) {
        if (b > hi) {
            a -= b - hi;
            b = hi;
        }
        // Off the near edge: moved back in whole where the size fits.
        if (a < lo) {
            b = std::min(hi, b + (lo - a));
            a = lo;
        }
        b = std::min(b, hi);
        b = std::max(b, a + minimum);
        // The minimum must not push the far edge out of the limit again.
        if (b > hi) {
            const int size = b - a;
            a = std::max(lo, hi - size);
            b = a + size;
        }
    };
    fit(left, right, l.Left, l.Right, l.MinWidthHeight);
    fit(top, bottom, l.Top, l.Bottom, l.MinWidthHeight);
}

void TPositionPropSave::ProcessComponent(TPropSaveAction action, TPropSaveFile& file, QObject* component,
                                         const QString& key) {
    auto* w = qobject_cast<QWidget*>(component);
    if (!w) return;
    const QString section = key + QStringLiteral("_XY");
    const QRect g = w->geometry();
    switch (action) {
    case psaRead: {
        int left = file.ReadInteger(section, QStringLiteral("Left"), g.x());
        int right = file.ReadInteger(section, QStringLiteral("Right"), g.x() + g.width());
        int top = file.ReadInteger(section, QStringLiteral("Top"), g.y());
        int bottom = file.ReadInteger(section, QStringLiteral("Bottom"), g.y() + g.height());
        if (LimitToRect) FitToLimitRect(left, top, right, bottom, LimitRect);
        w->setGeometry(left, top, std::max(0, right - left), std::max(0, bottom - top));
        break;
    }
    case psaSave:
        file.WriteInteger(section, QStringLiteral("Left"), g.x());
        file.WriteInteger(section, QStringLiteral("Right"), g.x() + g.width());
        file.WriteInteger(section, QStringLiteral("Top"), g.y());
        file.WriteInteger(section, QStringLiteral("Bottom"), g.y() + g.height());
        break;
    case psaDelete:
        for (const char* k : {"Left", "Right", "Top", "Bottom"})
            file.DeleteKey(section, QString::fromLatin1(k));
        break;
    }
}

#include "moc_positionpropsave.cpp"
