-- Şifre sıfırlama: kullanıcıların talepleri, adminlerin listesi ve admin-reset-password
-- fonksiyonunun çağırdığı işlemler. Fonksiyonun kendisi ayrıca yüklenir:
--   supabase functions deploy admin-reset-password
--
-- Proje veritabanına psql ile bağlanıp çalıştır (bağlantı adresi: Supabase panosu →
-- Connect), depo kök klasöründen:
--   psql "<bağlantı adresi>" -v ON_ERROR_STOP=1 -f docs/supabase-sifre-sifirlama.sql
-- Dosya, aşağıdaki göçleri (backend/supabase/migrations) sırayla ve her birini bir kez
-- uygular: projenin göç kaydında (supabase_migrations.schema_migrations, `supabase db push`
-- ile aynı kayıt) olanlar atlanır, uygulananlar kayda geçer. Böylece bu nesnelerin tanımları
-- her zaman göçlerin kurduğunun aynısıdır; bir adım hata verirse hiçbir şey değişmez.
-- Temel şema ve onu güncelleyen göçler de listededir; dosyayı yeniden çalıştırmak zararsızdır.

\set ON_ERROR_STOP on
begin;
\ir ../backend/supabase/setup/ledger.sql
\set adim 20260101000000_schema
\ir ../backend/supabase/setup/step.sql
\set adim 20260101000100_procedures
\ir ../backend/supabase/setup/step.sql
\set adim 20260101000200_realtime_seed
\ir ../backend/supabase/setup/step.sql
\set adim 20260101000400_password_reset
\ir ../backend/supabase/setup/step.sql
\set adim 20260101000700_password_reset_each_request
\ir ../backend/supabase/setup/step.sql
\set adim 20260101000800_function_privileges
\ir ../backend/supabase/setup/step.sql
\set adim 20260101000900_message_privacy_text_limits
\ir ../backend/supabase/setup/step.sql
\set adim 20260101001100_password_reset_limits
\ir ../backend/supabase/setup/step.sql
\set adim 20260101001200_reserved_badges
\ir ../backend/supabase/setup/step.sql
commit;
