// The plain and factor mode steps for Q past 2^64: the same lines as plainModeStep and
// factorModeStep, from exact answers. Every divisor is the smallest prime factor, so the factor
// list comes out as it does below 2^64 with exact splits: the largest prime factor first, then
// the others ascending, each as often as it divides Q.
#pragma once

#include <span>

#include "numbers/big_whole.hpp"
#include "protocol/plain_mode_step.hpp"
#include "protocol/report_lines.hpp"

namespace series {

// smallestFactor: Q's smallest prime factor, 0 when Q is prime. Returns whether Q counts as
// prime-like.
bool bigPlainModeStep(const BigWhole& q, const BigWhole& smallestFactor, const ReportStyle& style,
                      ReportLines& report);

// primeFactors: Q's prime factors ascending with multiplicity, empty when Q is prime.
bool bigFactorModeStep(const BigWhole& q, std::span<const BigWhole> primeFactors,
                       const ReportStyle& style, ReportLines& report);

// The exact quotient of q by a divisor d > 0.
BigWhole exactQuotient(const BigWhole& q, const BigWhole& d);

}  // namespace series
