// Ion record arithmetic, charge balance and exchange constants.
#include <gtest/gtest.h>

#include <cmath>

#include "flib/ion.h"

namespace {

using kvabi::IonRecord;

// Nine different values, so that a component taken from the wrong place shows up.
const IonRecord kSequence{1, 2, 3, 4, 5, 6, 7, 8, 9};

TEST(IonRecord, ComponentWiseOperations) {
  const IonRecord twos = flib::ionFilled(2.0f);
  const IonRecord sum = IONADD(&kSequence, &twos);
  const IonRecord product = IONMUL(&kSequence, &twos);
  const IonRecord difference = IONSUB(&kSequence, &twos);
  const IonRecord quotient = IONDIV(&kSequence, &twos);
  // Negating first gives IONABS negative components to work on; the check of the absolute values
  // thus covers IONSCAL as well.
  const float minusOne = -1.0f;
  const IonRecord negated = IONSCAL(&minusOne, &kSequence);
  const IonRecord absolute = IONABS(&negated);
  // Exact comparison is fine here: small whole numbers and their halves have exact float values.
  for (int i = 0; i < 9; ++i) {
    const float v = static_cast<float>(i + 1);
    EXPECT_EQ(flib::ionToArray(sum)[i], v + 2);
    EXPECT_EQ(flib::ionToArray(product)[i], v * 2);
    EXPECT_EQ(flib::ionToArray(difference)[i], v - 2);
    EXPECT_EQ(flib::ionToArray(quotient)[i], v / 2);
    EXPECT_EQ(flib::ionToArray(absolute)[i], v);
  }
  IonRecord cleared = kSequence;
  const float zero = 0.0f;
  IONSETSC(&cleared, &zero);
  EXPECT_EQ(flib::ionToArray(cleared), flib::ionToArray(flib::ionFilled(0.0f)));
}

TEST(IonRecord, VectorsInRecordOrder) {
  float vec6[6];
  IONTOVEC6(&kSequence, vec6);
  // Nine components go into six: the fourth element is the sum 4 + 5 + 6 = 15, and the ninth
  // component is left out.
  const float expected6[6] = {1, 2, 3, 15, 7, 8};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(vec6[i], expected6[i]);
  float vec9[9];
  IONTOVEC(&kSequence, vec9);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(vec9[i], static_cast<float>(i + 1));
}

TEST(ChargeBalance, CationsMinusAnions) {
  // Only components that count as positive are set, each with weight 1, so the balance is 5.
  const IonRecord cations{0, 0, 1, 1, 1, 1, 1, 0, 0};
  EXPECT_FLOAT_EQ(IONCHBAL(&cations), 5.0f);
  const IonRecord neutral{1, 1, 0.5f, 0.5f, 0.5f, 0.5f, 1, 0.5f, 0.5f};
  EXPECT_FLOAT_EQ(IONCHBAL(&neutral), 0.0f);
  // The signs follow the record order: components 3 to 7 add, while 1, 2, 8 and 9 subtract, which
  // gives 25 - 20 = 5.
  EXPECT_FLOAT_EQ(flib::chargeBalance(kSequence), 4 + 5 + 6 + 7 - 8 - 1 - 2 + 3 - 9);
}

TEST(ChargeBalance, IsLinear) {
  const IonRecord a{0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f};
  const IonRecord b{1.5f, -0.5f, 2.0f, 0.25f, 3.0f, -1.0f, 0.5f, 0.75f, 0.125f};
  const float s = 2.5f;
  // The two sides round in a different order, so they agree only within a tolerance.
  EXPECT_NEAR(flib::chargeBalance(a + b), flib::chargeBalance(a) + flib::chargeBalance(b), 1e-5f);
  EXPECT_NEAR(flib::chargeBalance(s * a), s * flib::chargeBalance(a), 1e-5f);
  EXPECT_NEAR(flib::chargeBalance(a - a), 0.0f, 1e-7f);
}

TEST(ExchangeConstants, ClosedFormsOfBothModels) {
  struct Case {
    std::int32_t option;
    float lgK;
    std::int32_t z1;
    double expected;
  } cases[] = {
      {1, 0.0f, 1, 2.0 * std::pow(10.0, -3.0)},
      {1, 0.0f, 3, 8.0 / 9.0 * std::pow(10.0, 3.0)},
      {2, 0.0f, 1, std::sqrt(2.0) * std::pow(10.0, -1.5)},
      {2, 0.0f, 3, std::sqrt(2.0) / std::cbrt(3.0) * std::pow(10.0, 0.5)},
      {1, 5.2f, 1, 2.0 * std::pow(10.0, 5.2 - 3.0)},
      {2, -1.3f, 3, std::sqrt(2.0) / std::cbrt(3.0) * std::pow(10.0, -1.3 + 0.5)},
      {0, 0.0f, 1, std::sqrt(2.0) * std::pow(10.0, -1.5)},   // every option but 1 is Gapon
      {-1, 0.0f, 1, std::sqrt(2.0) * std::pow(10.0, -1.5)},
  };
  const std::int32_t z2 = 2;
  const std::int32_t n = 3;
  for (const auto& c : cases) {
    // lgK enters as a power of ten: with option 1 and z1 = 1, raising it from 0 to 5.2 turns 2 *
    // 10^-3 into 2 * 10^2.2.
    const float k = KRATIO(&c.option, &c.lgK, &c.z1, &z2, &n);
    // The tolerance is relative because the expected values run from 0.002 to nearly 900; a fixed
    // one would be too loose for the small or too strict for the large.
    EXPECT_NEAR(k, c.expected, 1e-5 * std::fabs(c.expected)) << c.option << " " << c.lgK << " " << c.z1;
    // KRATIOLG must undo KRATIO: the constant just computed, with the same option and charges,
    // gives back lgK.
    EXPECT_NEAR(KRATIOLG(&c.option, &k, &c.z1, &z2, &n), c.lgK, 1e-5f);
  }
  // The same closed forms as plain numbers, a check that does not rest on the formulas above: 8 /
  // 9 * 1000 is 888.89, and sqrt(2) * 10^-1.5 is 0.044721.
  EXPECT_NEAR(flib::exchangeConstant(1, 0.0f, 1, 2, 3), 0.002f, 1e-8f);
  EXPECT_NEAR(flib::exchangeConstant(1, 0.0f, 3, 2, 3), 888.89f, 0.01f);
  EXPECT_NEAR(flib::exchangeConstant(2, 0.0f, 1, 2, 3), 0.044721f, 1e-6f);
  EXPECT_NEAR(flib::exchangeConstant(2, 0.0f, 3, 2, 3), 3.1008f, 1e-4f);
}

}  // namespace
