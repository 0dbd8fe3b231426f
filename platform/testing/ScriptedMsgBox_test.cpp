// The scripted message boxes must fail a test on any box it did not expect,
// and on an expected box that never came.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "platform/testing/ScriptedMsgBox.h"

TEST(ScriptedMsgBoxTest, AnswersExpectedBoxesInOrder)
{
    ScriptedMsgBox boxes;
    boxes.expect("Confirma la emisión de la factura?", vbQuestion | vbYesNo, vbYes)
        .expect("Desea imprimir el ticket?", vbQuestion | vbYesNo, vbNo)
        .expect("La venta se realizó con exito.", vbInformation);
    EXPECT_EQ(MsgBox("Confirma la emisión de la factura?", vbQuestion | vbYesNo), vbYes);
    EXPECT_EQ(MsgBox("Desea imprimir el ticket?", vbQuestion | vbYesNo), vbNo);
    EXPECT_EQ(MsgBox("La venta se realizó con exito.", vbInformation), vbOK);
    EXPECT_EQ(boxes.pending(), 0);
}

TEST(ScriptedMsgBoxTest, IconOnlyExpectationIgnoresButtonsButFullFlagsDoNot)
{
    ScriptedMsgBox boxes;
    boxes.expect("Borrar?", vbQuestion, vbNo);
    EXPECT_EQ(MsgBox("Borrar?", vbQuestion | vbYesNo | vbDefaultButton2), vbNo);

    boxes.expect("Borrar?", vbQuestion | vbYesNo, vbNo);
    EXPECT_NONFATAL_FAILURE(MsgBox("Borrar?", vbQuestion | vbYesNo | vbDefaultButton2), "Mensaje inesperado");
    boxes.verify();
}

TEST(ScriptedMsgBoxTest, UnexpectedBoxFailsWithItsText)
{
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedMsgBox boxes;
            EXPECT_EQ(MsgBox("Debe llenar el campo \"Nombre\"", vbInformation), vbOK);
        },
        "Debe llenar el campo");
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedMsgBox boxes;
            boxes.expect("uno", vbInformation);
            MsgBox("otro", vbInformation);
            boxes.verify();
        },
        "\"otro\"");
}

TEST(ScriptedMsgBoxTest, UnexpectedQuestionGetsItsCloseAnswer)
{
    int answer = 0;
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedMsgBox boxes;
            answer = MsgBox("Salir?", vbQuestion | vbYesNo);
        },
        "Salir?");
    EXPECT_EQ(answer, vbNo);
}

TEST(ScriptedMsgBoxTest, ExpectedBoxNeverShownFailsAtTheEnd)
{
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedMsgBox boxes;
            boxes.expect("La venta se realizó con exito.", vbInformation);
        },
        "no se mostró: \"La venta se realizó con exito.\"");
}

TEST(ScriptedMsgBoxTest, AnswerMustBeOneOfTheButtons)
{
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedMsgBox boxes;
            boxes.expect("Aviso", vbInformation, vbYes);
            MsgBox("Aviso", vbInformation);
        },
        "no es un botón");
}

TEST(ScriptedMsgBoxTest, RestoresThePreviousResponder)
{
    ScriptedMsgBox outer;
    {
        ScriptedMsgBox inner;
        EXPECT_EQ(msgBoxResponder(), &inner);
    }
    EXPECT_EQ(msgBoxResponder(), &outer);
}
