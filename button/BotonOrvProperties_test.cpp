// Properties of the button: new and loaded defaults, what saving leaves out,
// the picture size rules and the setters with side effects.
#include "button/BotonOrv.h"
#include "platform/system/RuntimeError.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <memory>

namespace {

Picture redSquarePicture(int side, QColor c = Qt::red)
{
    QImage img(side, side, QImage::Format_ARGB32);
    img.fill(c);
    return Picture::fromImage(img);
}

struct Fixture {
    QWidget host;
    Fixture() { host.resize(400, 200); }
    BotonOrv* newInstance(const QString& name = QStringLiteral("BotonOrv1"))
    {
        auto* b = new BotonOrv(&host);
        b->setObjectName(name);
        b->InitProperties();
        return b;
    }
    BotonOrv* loaded(const PropertyBag& bag, const QString& name = QStringLiteral("cmdPrueba"))
    {
        return BotonOrv::FromBag(&host, bag, name);
    }
};

} // namespace

TEST(BotonOrvProperties, NewAndLoadedDefaults)
{
    Fixture f;
    BotonOrv* n = f.newInstance(QStringLiteral("BotonOrv3"));
    BotonOrv* l = f.loaded(PropertyBag{}, QStringLiteral("cmdVacio"));

    for (BotonOrv* b : {n, l}) {
        SCOPED_TRACE(b->objectName().toStdString());
        EXPECT_EQ(b->PicturePosition(), 1);
        EXPECT_TRUE(b->GetPicture().isAbsent());
        EXPECT_EQ(b->PictureWidth(), 32);
        EXPECT_EQ(b->PictureHeight(), 32);
        EXPECT_EQ(b->PictureSize(), 1);
        EXPECT_TRUE(b->Enabled());
        EXPECT_EQ(b->MousePointer(), 0);
        EXPECT_TRUE(b->MouseIcon().isAbsent());
        EXPECT_TRUE(b->ShowBorderOnFocus());
        EXPECT_TRUE(b->ShowFocusRect());
        EXPECT_FALSE(b->RAISED());
        EXPECT_EQ(b->URL(), QString());
        EXPECT_FALSE(b->XPStyle());
        EXPECT_EQ(b->XPColor_Pressed(), 0x80000014u);
        EXPECT_EQ(b->XPColor_Hover(), 0x80000016u);
        EXPECT_TRUE(b->XPDefaultColors());
        EXPECT_EQ(b->BackColor(), 0x8000000Fu);
        EXPECT_EQ(b->ForeColor(), 0x80000012u);
        EXPECT_EQ(b->SoundOver(), QStringLiteral(".\\resources\\over.wav"));
        EXPECT_EQ(b->SoundClick(), QStringLiteral(".\\resources\\click.wav"));
        EXPECT_FALSE(b->NoBorderEffect());
        EXPECT_TRUE(b->DefCurHand());
        EXPECT_FALSE(b->XPShowBorderAlways());
        EXPECT_EQ(b->MaskColor(), 0u);
        EXPECT_FALSE(b->TransparentBG());
        EXPECT_EQ(b->BEVEL(), 1);
        EXPECT_EQ(b->BEVELDEPTH(), 8);
        EXPECT_TRUE(b->XPWinStyle());
        // The caption is the display name until it is set.
        EXPECT_EQ(b->Caption(), b->objectName());
        EXPECT_EQ(b->Font().Name(), f.host.font().family());
    }

    // The four points where a new instance and an empty loaded one differ.
    EXPECT_EQ(n->NaturalPictureWidth(), 0);
    EXPECT_EQ(n->NaturalPictureHeight(), 0);
    EXPECT_EQ(l->NaturalPictureWidth(), 32);
    EXPECT_EQ(l->NaturalPictureHeight(), 32);
    EXPECT_EQ(n->PictureHover().kind(), Picture::Empty);
    EXPECT_TRUE(l->PictureHover().isAbsent());
    EXPECT_EQ(n->SavedNormalPicture().kind(), Picture::Empty);
    EXPECT_TRUE(l->SavedNormalPicture().isAbsent());
}

TEST(BotonOrvProperties, SavingLeavesOutDefaultsAndKeepsTheOrder)
{
    Fixture f;
    BotonOrv* b = f.newInstance();
    PropertyBag bag;
    b->WriteProperties(bag);
    // A new instance differs from the "Missing" defaults only in its natural
    // picture size (0 by 0) and its empty hover picture.
    EXPECT_EQ(bag.names(), (QStringList{"OriginalPicSizeW", "OriginalPicSizeH", "PictureHover"}));

    // True Booleans whose default is 1 are not written; false ones are.
    // XPStyle (default 0) is written when true, Raised (default 0) not when false.
    b->setXPStyle(true);
    b->setRAISED(false);
    b->setXPDefaultColors(false);
    b->setDefCurHand(false);
    b->setXPWinStyle(false);
    b->setCaption(QStringLiteral("Aceptar"));
    b->setURL(QStringLiteral("http://example.org/"));
    b->setPictureSize(5);
    PropertyBag bag2;
    b->WriteProperties(bag2);
    EXPECT_EQ(bag2.names(), (QStringList{"Caption", "PictureSize", "OriginalPicSizeW", "OriginalPicSizeH",
                                         "PictureHover", "URL", "XPStyle", "XPDefaultColors", "DefCurHand",
                                         "XPWinStyle"}));
    EXPECT_FALSE(bag2.contains("Raised"));
    EXPECT_EQ(bag2.ReadProperty("PictureSize").toInt(), 5);

    // Everything written comes back through loading.
    BotonOrv* back = f.loaded(bag2, QStringLiteral("BotonOrv1"));
    EXPECT_EQ(back->Caption(), QStringLiteral("Aceptar"));
    EXPECT_TRUE(back->XPStyle());
    EXPECT_FALSE(back->XPDefaultColors());
    EXPECT_FALSE(back->DefCurHand());
    EXPECT_FALSE(back->XPWinStyle());
    EXPECT_EQ(back->PictureSize(), 5);
    EXPECT_EQ(back->URL(), QStringLiteral("http://example.org/"));
    EXPECT_EQ(back->NaturalPictureWidth(), 0);
    PropertyBag bag3;
    back->WriteProperties(bag3);
    EXPECT_EQ(bag3.names(), bag2.names());
}

TEST(BotonOrvProperties, PictureSizeAndPictureInterplay)
{
    Fixture f;
    BotonOrv* b = f.loaded(PropertyBag{});
    QSignalSpy changed(b, &BotonOrv::PropertyChanged);

    b->setPictureSize(2); // natural while absent: 32 by 32
    EXPECT_EQ(b->PictureWidth(), 32);
    EXPECT_EQ(b->PictureHeight(), 32);

    b->setPictureSize(0);
    EXPECT_EQ(b->PictureWidth(), 16);
    b->setPicture(redSquarePicture(48)); // size mode 0 keeps 16
    EXPECT_EQ(b->PictureWidth(), 16);
    EXPECT_EQ(b->NaturalPictureWidth(), 48);
    EXPECT_EQ(b->NaturalPictureHeight(), 48);

    b->setPictureSize(2); // the remembered natural size
    EXPECT_EQ(b->PictureWidth(), 48);
    EXPECT_EQ(b->PictureHeight(), 48);

    b->setPictureSize(5); // stored, sizes left alone
    EXPECT_EQ(b->PictureSize(), 5);
    EXPECT_EQ(b->PictureWidth(), 48);

    b->setPictureSize(1);
    b->setPicture(Picture()); // absent: natural 32 by 32, sizes unchanged
    EXPECT_EQ(b->NaturalPictureWidth(), 32);
    EXPECT_EQ(b->PictureWidth(), 32);
    b->setPictureSize(2);
    b->setPicture(redSquarePicture(24));
    EXPECT_EQ(b->PictureWidth(), 24); // natural mode follows the picture
    EXPECT_EQ(b->SavedNormalPicture(), b->GetPicture());
    EXPECT_TRUE(changed.count() >= 8);
    EXPECT_EQ(changed.last().at(0).toString(), QStringLiteral("Picture"));
}

TEST(BotonOrvProperties, LoadingNeverAppliesTheSizeMode)
{
    Fixture f;
    BotonOrv* b = f.loaded(PropertyBag{{"PictureWidth", 16}, {"PictureHeight", 16}});
    EXPECT_EQ(b->PictureSize(), 1);
    EXPECT_EQ(b->PictureWidth(), 16);
    EXPECT_EQ(b->PictureHeight(), 16);
}

TEST(BotonOrvProperties, SettersWithSideEffects)
{
    Fixture f;
    BotonOrv* b = f.loaded(PropertyBag{{"TransparentBG", true}});
    ASSERT_TRUE(b->TransparentBG());
    QSignalSpy changed(b, &BotonOrv::PropertyChanged);
    b->setXPWinStyle(false);
    EXPECT_FALSE(b->TransparentBG());
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(changed[0].at(0).toString(), QStringLiteral("XPWinStyle"));
    EXPECT_EQ(changed[1].at(0).toString(), QStringLiteral("TransparentBG"));

    // DefCurHand: true applies the hand pointer (kind 99); false removes the
    // picture but leaves the kind.
    b->setDefCurHand(true);
    EXPECT_EQ(b->MousePointer(), 99);
    EXPECT_TRUE(b->MouseIcon().isHandPointer());
    EXPECT_EQ(b->cursor().shape(), Qt::PointingHandCursor);
    b->setDefCurHand(false);
    EXPECT_EQ(b->MousePointer(), 99);
    EXPECT_TRUE(b->MouseIcon().isAbsent());

    // MousePointer is a 16-bit value: an overflow reaches the caller and
    // nothing is stored.
    b->setMousePointer(11);
    try {
        b->setMousePointer(40000);
        FAIL() << "no overflow error";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.Number(), 6);
    }
    EXPECT_EQ(b->MousePointer(), 11);

    // version accepts any text and keeps its own.
    const QString v = b->version();
    b->setVersion(QStringLiteral("9.9"));
    EXPECT_EQ(b->version(), v);

    // SoundOver takes any value as text.
    b->setSoundOver(42);
    EXPECT_EQ(b->SoundOver(), QStringLiteral("42"));
}

TEST(BotonOrvProperties, CaptionReadsBackExactly)
{
    Fixture f;
    BotonOrv* b = f.loaded(PropertyBag{{"Caption", "Buscar"}});
    for (const QString& c : {QStringLiteral("Buscar"), QStringLiteral("  Buscar clientes  "), QStringLiteral("&Emitir"),
                             QStringLiteral("Línea 1\r\nLínea 2"), QString()}) {
        b->setCaption(c);
        EXPECT_EQ(b->Caption(), c);
    }
}

TEST(BotonOrvProperties, FontCopiesSixAttributesAndRepaints)
{
    Fixture f;
    BotonOrv* b = f.loaded(PropertyBag{{"Caption", "Texto"}});
    b->show();
    const QImage before = b->Face();

    // Same six attributes, other weight and character set: nothing changes.
    StdFont same = b->Font();
    same.setCharset(2);
    b->setFont(same);
    EXPECT_EQ(b->Font().Charset(), 0);
    EXPECT_EQ(b->Face(), before);

    // Changing an attribute through the font object itself repaints.
    b->Font().setBold(!b->Font().Bold());
    EXPECT_NE(b->Face(), before);

    StdFont big = b->Font();
    big.setSize(14);
    big.setItalic(true);
    b->setFont(big);
    EXPECT_EQ(b->Font().Size(), 14);
    EXPECT_TRUE(b->Font().Italic());
}

TEST(BotonOrvProperties, CreateGoesThroughTheLoadPathWithTheXPLook)
{
    QWidget host;
    host.resize(600, 300);
    std::unique_ptr<BotonOrv> guard;
    BotonOrv* b = BotonOrv::Create(&host, QStringLiteral("Emitir"), 1500, 300, 1215, 375, QStringLiteral("cmdEmitir"));
    EXPECT_EQ(b->objectName(), QStringLiteral("cmdEmitir"));
    EXPECT_EQ(b->Caption(), QStringLiteral("Emitir"));
    EXPECT_TRUE(b->XPStyle());
    EXPECT_TRUE(b->XPWinStyle());
    EXPECT_EQ(b->NaturalPictureWidth(), 32); // loaded, not new
    EXPECT_EQ(b->Left(), 1500);
    EXPECT_EQ(b->Top(), 300);
    EXPECT_EQ(b->Width(), 1215);
    EXPECT_EQ(b->Height(), 375);
    EXPECT_TRUE(b->Visible());
    EXPECT_FALSE(b->mask().isEmpty()); // rounded window shape
}

TEST(BotonOrvProperties, EnabledIsTheButtonsOwnFlag)
{
    QWidget host;
    QWidget frame(&host);
    BotonOrv* b = BotonOrv::Create(&frame, QStringLiteral("Quitar"), 0, 0, 1200, 375, QStringLiteral("cmdQuitar"));
    host.show();
    const QImage enabledFace = b->Face();
    frame.setEnabled(false); // a disabled frame leaves the flag (the look follows it)
    EXPECT_TRUE(b->Enabled());
    frame.setEnabled(true);
    EXPECT_EQ(b->Face(), enabledFace);

    b->setEnabled(false);
    EXPECT_FALSE(b->Enabled());
    EXPECT_NE(b->Face(), enabledFace);
    static_cast<QWidget*>(b)->setEnabled(true); // through the base class too
    EXPECT_TRUE(b->Enabled());
    EXPECT_EQ(b->Face(), enabledFace);

    // Disabled in the design: loaded disabled, out of the focus chain.
    BotonOrv* d = BotonOrv::FromBag(&host, PropertyBag{{"Caption", "Devolución"}, {"XPStyle", true}, {"Enabled", false}},
                                    QStringLiteral("cmdDevolucion"));
    EXPECT_FALSE(d->Enabled());
    EXPECT_FALSE(d->isEnabled());
    d->SetFocus();
    EXPECT_FALSE(d->hasFocus());
}
