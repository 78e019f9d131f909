#pragma once
// Replaces one article by another in the issue lines of the open month.
#include "master/codeswapform.h"
#include "platform/ui/formregistry.h"

class Tcikkszamcsere : public TCodeSwapForm {
    Q_OBJECT
  public:
    explicit Tcikkszamcsere(QWidget* parent = nullptr);
    ~Tcikkszamcsere() override;

  protected:
    articles::CodeSwapResult runSwap(const articles::CodeSwapRequest& request) override;
};

inline const registry::FormRef<Tcikkszamcsere> cikkszamcsere{"cikkszamcsere"};
