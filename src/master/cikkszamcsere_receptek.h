#pragma once
// Replaces one article by another in the lines of every recipe and column recipe.
#include "master/codeswapform.h"
#include "platform/ui/formregistry.h"

class Tcikkszamcsere_receptek : public TCodeSwapForm {
    Q_OBJECT
  public:
    explicit Tcikkszamcsere_receptek(QWidget* parent = nullptr);
    ~Tcikkszamcsere_receptek() override;

  protected:
    articles::CodeSwapResult runSwap(const articles::CodeSwapRequest& request) override;
};

inline const registry::FormRef<Tcikkszamcsere_receptek> cikkszamcsere_receptek{"cikkszamcsere_receptek"};
