\name{agree}
\alias{agree}
\title{Every agreement figure of a study}
\description{
Computes inter-coder reliability for the codes several coders gave the same units: for the
study (percent agreement, Fleiss', Conger's and Light's kappa, Gwet's AC1, Brennan and
Prediger's coefficient, Krippendorff's alpha in four metrics with a bootstrap interval, and
Cohen's kappa and Scott's pi over all pairs after Hubert), for every pair of coders and for
every coder. The figures come from the engine of the \code{ratemark-cli} command line, bit for
bit.
}
\usage{
agree(data, unit = NULL, coder = NULL, code = NULL, raters_in = NULL,
      metric = "nominal", weights = NULL, bootstrap = 10000, seed = 1,
      confidence = 0.95, missing = NULL, sheet = NULL, code_book = NULL)
}
\arguments{
  \item{data}{a long data frame (one row per code, with a unit, a coder and a code column), a
    wide data frame or a matrix (one column or one row per coder, see \code{raters_in}), or the
    path of a file the command line reads (a data text, or a \code{.csv} or \code{.tsv} table).}
  \item{unit, coder, code}{the names of a long data frame's columns; unset, the first of their
    usual names is taken (unit: unit, unit_id, item, item_id, subject, einheit, id; coder:
    coder, coder_id, rater, rater_id, annotator, annotator_id, codierer, judge; code: code,
    rating, label, category, kategorie, value), in any case. For a wide data frame with
    \code{raters_in = "columns"}, \code{unit} names the column of unit ids.}
  \item{raters_in}{\code{"columns"} (one column per coder) or \code{"rows"} (one row per coder):
    required for a wide data frame and a matrix, which are never guessed.}
  \item{metric}{Krippendorff's alpha metric of the bootstrap and of every pair:
    \code{"nominal"}, \code{"ordinal"}, \code{"interval"} or \code{"ratio"}.}
  \item{weights}{weighted figures for each scheme named (\code{"quadratic"},
    \code{c("linear", "ordinal")}; identity, linear, quadratic, ordinal, radical, ratio,
    circular, bipolar), or a custom square matrix over the sorted codes with 1 on the
    diagonal.}
  \item{bootstrap}{replicates of alpha's bootstrap; 0 for none.}
  \item{seed}{the seed of the bootstrap's random numbers.}
  \item{confidence}{the confidence of every interval, between 0 and 1.}
  \item{missing}{a code that means "not coded" in these data, besides \code{NA}.}
  \item{sheet}{for a workbook file (\code{.xlsx}, \code{.ods}): the sheet to read; the
    first by default. As the command line's \code{--sheet}.}
  \item{code_book}{for a table file: the path of a code book that orders its categories
    (one label per line, codes 1, 2, ..., or \code{code,label} lines); every code and word of
    the file must be in it. As the command line's \code{--code-book}.}
}
\details{
Codes must be whole numbers; a double column of whole numbers is fine, text and factors are
refused. \code{NA} is "not coded". 999 is the engine's mark for "not coded": data that use 999
as a real code must recode it, data that mean "not coded" by it say \code{missing = 999}.
A coder who codes a unit twice in a long data frame is an error.
}
\value{
An object of class \code{ratemark_study}: a list with the data frames \code{study},
\code{pairs} (with the columns \code{coder} and \code{other_coder}) and \code{coders} (with
the column \code{coder}), each holding one row per figure with the columns \code{figure},
\code{estimate}, \code{se}, \code{se0}, \code{z}, \code{ci_low}, \code{ci_high}, \code{n},
\code{reason} and \code{reason_code} (\code{NA} where a figure has no such value; \code{reason}
says why an estimate is not defined); \code{categories}, one row per code of the data with
its \code{label}, \code{share} of all codes, \code{values} (its pairable values) and its part of
alpha's \code{observed} and \code{expected} disagreement under \code{metric} (they sum to
the attributes \code{observed} and \code{expected}, D_o and D_e); \code{units}, one row per unit
in data order with \code{unit} (its data row), \code{id}, \code{codes}, its
\code{disagreement}, \code{share} (of D_o), \code{relative} (to D_e) and \code{rank} (1 = most
disagreement); and \code{json}, the command line's JSON (see \code{\link{as_json}}).
\code{json}, \code{categories} and \code{units} are made when first asked for.
\code{\link{report}} and \code{\link{methods}} give the classic report and a methods
paragraph. A long computation stops at R's interrupt (Esc, Ctrl-C).
}
\examples{
codes <- data.frame(
  unit  = rep(1:6, each = 3),
  coder = rep(c("A", "B", "C"), times = 6),
  code  = c(1, 1, 1,  2, 2, 2,  3, 3, 2,  1, 1, 1,  2, NA, 2,  3, 3, 3)
)
study <- agree(codes, bootstrap = 1000)
study
study$pairs[study$pairs$figure == "cohen_kappa", c("coder", "other_coder", "estimate")]

wide <- matrix(c(1, 2, 3, 1, 2, 3,
                 1, 2, 3, 1, NA, 3,
                 1, 2, 2, 1, 2, 3), ncol = 3,
               dimnames = list(NULL, c("A", "B", "C")))
agree(wide, raters_in = "columns", bootstrap = 0)$study[1:3, 1:3]
}
